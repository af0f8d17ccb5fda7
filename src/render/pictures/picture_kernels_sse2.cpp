// The picture kernels with SSE2, which every x86-64 processor runs: one pixel a register.
#include "render/pictures/picture_kernel_loops.h"
#include "render/pictures/picture_kernels.h"
#include "render/pictures/picture_lanes_one.h"

namespace halvarn {

const PictureKernels kSse2PictureKernels{WeighBytes<OnePixel>, WeighFloats<OnePixel>, ScaleAcross<OnePixel>,
                                         StoreRow8888<OnePixel>};

}  // namespace halvarn
