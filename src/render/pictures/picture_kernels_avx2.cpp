// The picture kernels with AVX2, two pixels a register. Only the functions defined below the
// target switch are built with AVX2 (and no FMA, which would fuse the filter's multiply-adds and
// change bytes): the library headers above it keep the build's own instruction set, so no shared
// copy of theirs can reach a processor without AVX2.
#include <emmintrin.h>
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "render/pictures/picture_kernels.h"
#include "render/pictures/pixel_vectors.h"

#pragma GCC push_options
#pragma GCC target("avx2")
#include "render/pictures/picture_kernel_loops.h"
#include "render/pictures/picture_lanes_one.h"
#include "render/pictures/picture_lanes_two.h"

namespace halvarn {

const PictureKernels kAvx2PictureKernels{WeighBytes<TwoPixels>, WeighFloats<TwoPixels>, ScaleAcross<TwoPixels>,
                                         StoreRow8888<TwoPixels>};

}  // namespace halvarn
#pragma GCC pop_options
