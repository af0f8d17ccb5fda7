// Pixels in vector registers for the picture kernels: R, G, B, A floats in four lanes, one pixel
// a register (SSE2) or two (AVX2), each lane taking the same float steps as a single channel.
#pragma once

namespace halvarn {

using Float4 = float __attribute__((vector_size(16)));
using Float8 = float __attribute__((vector_size(32)));

}  // namespace halvarn
