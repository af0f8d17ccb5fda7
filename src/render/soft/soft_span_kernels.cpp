// Which span kernels run: chosen once from the processor and the environment, switchable by tests.
#include "render/soft/soft_span_kernels.h"

#include <atomic>
#include <cstdlib>
#include <strings.h>

namespace halvarn {

namespace {

bool Runs(SoftSimd simd) { return simd == SoftSimd::kSse2 || __builtin_cpu_supports("avx2"); }

SoftSimd Chosen() {
  const char* asked = std::getenv("HALVARN_SOFT_SIMD");
  if (asked != nullptr && strcasecmp(asked, "sse2") == 0) return SoftSimd::kSse2;
  return Runs(SoftSimd::kAvx2) ? SoftSimd::kAvx2 : SoftSimd::kSse2;
}

std::atomic<SoftSimd>& InUse() {
  static std::atomic<SoftSimd> inUse{Chosen()};
  return inUse;
}

}  // namespace

const SpanKernels& SpanKernelsInUse() {
  return InUse().load(std::memory_order_relaxed) == SoftSimd::kAvx2 ? kAvx2SpanKernels : kSse2SpanKernels;
}

SoftSimd SoftSimdInUse() { return InUse().load(std::memory_order_relaxed); }

bool UseSoftSimd(SoftSimd simd) {
  if (!Runs(simd)) return false;
  InUse().store(simd, std::memory_order_relaxed);
  return true;
}

}  // namespace halvarn
