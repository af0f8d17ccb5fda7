// Which picture kernels run: chosen once from the processor and the environment, switchable by tests.
#include "render/pictures/picture_kernels.h"

#include <atomic>
#include <cstdlib>
#include <strings.h>

namespace halvarn {

namespace {

bool Runs(PictureSimd simd) { return simd == PictureSimd::kSse2 || __builtin_cpu_supports("avx2"); }

PictureSimd Chosen() {
  const char* asked = std::getenv("HALVARN_PICTURE_SIMD");
  if (asked != nullptr && strcasecmp(asked, "sse2") == 0) return PictureSimd::kSse2;
  return Runs(PictureSimd::kAvx2) ? PictureSimd::kAvx2 : PictureSimd::kSse2;
}

std::atomic<PictureSimd>& InUse() {
  static std::atomic<PictureSimd> inUse{Chosen()};
  return inUse;
}

}  // namespace

const PictureKernels& PictureKernelsInUse() {
  return InUse().load(std::memory_order_relaxed) == PictureSimd::kAvx2 ? kAvx2PictureKernels : kSse2PictureKernels;
}

PictureSimd PictureSimdInUse() { return InUse().load(std::memory_order_relaxed); }

bool UsePictureSimd(PictureSimd simd) {
  if (!Runs(simd)) return false;
  InUse().store(simd, std::memory_order_relaxed);
  return true;
}

}  // namespace halvarn
