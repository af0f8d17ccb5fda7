// Reading a leading decimal integer from text, as the C library's atoi reads it.
#pragma once
#include <cstdint>
#include <string_view>

namespace halvarn {

// Leading white space skipped, an optional sign, then digits up to the first non-digit;
// 0 when there are no digits. Values beyond 32 bits saturate instead of overflowing.
std::int32_t ReadDecimal(std::string_view text);

}  // namespace halvarn
