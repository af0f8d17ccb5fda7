// Which picture kernels run: the choice of HALVARN_PICTURE_SIMD and the processor.
#include "render/pictures/picture_kernels.h"

#include "base/simd_choice.h"

namespace halvarn {

namespace {

SimdChoice& Choice() {
  static SimdChoice choice{"HALVARN_PICTURE_SIMD"};
  return choice;
}

}  // namespace

const PictureKernels& PictureKernelsInUse() {
  return Choice().InUse() == SimdLevel::kAvx2 ? kAvx2PictureKernels : kSse2PictureKernels;
}

PictureSimd PictureSimdInUse() { return Choice().InUse(); }

bool UsePictureSimd(PictureSimd simd) { return Choice().Use(simd); }

}  // namespace halvarn
