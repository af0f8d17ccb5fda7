// Reading a number field's text as the dialog's integer exchange reads it.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace halvarn {

// A decimal integer, optionally signed, with blanks or tabs allowed before and after it and
// nothing else. No value for anything else, including a lone sign, an empty text and a
// number beyond the signed 32-bit range.
std::optional<std::int32_t> ParseDialogInt(std::string_view text);

}  // namespace halvarn
