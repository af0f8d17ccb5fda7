// Which span kernels run: the choice of HALVARN_SOFT_SIMD and the processor.
#include "render/soft/soft_span_kernels.h"

#include "base/simd_choice.h"

namespace halvarn {

namespace {

SimdChoice& Choice() {
  static SimdChoice choice{"HALVARN_SOFT_SIMD"};
  return choice;
}

}  // namespace

const SpanKernels& SpanKernelsInUse() {
  return Choice().InUse() == SimdLevel::kAvx2 ? kAvx2SpanKernels : kSse2SpanKernels;
}

SoftSimd SoftSimdInUse() { return Choice().InUse(); }

bool UseSoftSimd(SoftSimd simd) { return Choice().Use(simd); }

}  // namespace halvarn
