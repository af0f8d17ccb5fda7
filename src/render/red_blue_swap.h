// Copying four-byte pixels with their first and third bytes swapped: R, G, B, A into B, G, R, A and back.
#pragma once
#include <cstddef>
#include <cstdint>

namespace halvarn {

// count pixels from `from` to `to`, which may be the same memory but must not overlap otherwise.
void CopySwappingRedAndBlue(const std::uint8_t* from, std::uint8_t* to, std::size_t count);

}  // namespace halvarn
