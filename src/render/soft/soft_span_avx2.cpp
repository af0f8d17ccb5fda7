// The span kernels with AVX2, eight pixels a register. Only the functions defined below the
// target switch are built with AVX2: the library headers above it keep the build's own
// instruction set, so no shared copy of theirs can reach a processor without AVX2.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "render/soft/soft_lanes_sse2.h"
#include "render/soft/soft_span_kernels.h"

#pragma GCC push_options
#pragma GCC target("avx2")
#include "render/soft/soft_lanes_avx2.h"
#include "render/soft/soft_run_kernels.h"

namespace halvarn {

const SpanKernels kAvx2SpanKernels{WeighRows<__m256i>, WalkAcross<__m256i>, WalkSegments<__m256i>, MixAndWriteRun<__m256i>, WriteRun<__m256i>};

}  // namespace halvarn
#pragma GCC pop_options
