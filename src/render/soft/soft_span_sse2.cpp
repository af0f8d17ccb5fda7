// The span kernels with SSE2, which every x86-64 processor runs.
#include "render/soft/soft_lanes_sse2.h"
#include "render/soft/soft_run_kernels.h"
#include "render/soft/soft_span_kernels.h"

namespace halvarn {

const SpanKernels kSse2SpanKernels{WeighRows<__m128i>, WalkAcross<__m128i>, WalkSegments<__m128i>, MixAndWriteRun<__m128i>, WriteRun<__m128i>};

}  // namespace halvarn
