// Leading-decimal reading shared by the command line and the settings.
#include "settings/decimal_text.h"

#include <cctype>
#include <cstdint>
#include <limits>

namespace halvarn {

std::int32_t ReadDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t value = 0;
  // The limit is one past the largest int32, so "-2147483648" reads exactly. Clamping at each
  // digit keeps any run of digits from overflowing 64 bits.
  constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > limit) value = limit;
  }
  if (negative) value = -value;
  // Only positive values can exceed this. For example, "2147483648" gives 2147483647, while
  // "-2147483649" stops at the limit and gives −2147483648.
  if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

}  // namespace halvarn
