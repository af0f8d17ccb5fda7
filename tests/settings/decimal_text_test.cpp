// Leading-decimal reading: white space, signs, trailing text, saturation.
#include <gtest/gtest.h>

#include "settings/decimal_text.h"

namespace halvarn {
namespace {

// A leading space or sign is accepted; reading stops at the first non-digit; text with no digits,
// including "- 5", gives 0; overflow clamps to the int32 limits.
TEST(ReadDecimal, ReadsLikeTheCLibrary) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"256", 256},   {" 256", 256},  {"\t-42x", -42}, {"+7", 7},   {"256px", 256},
      {"abc", 0},     {"", 0},        {"-", 0},        {"- 5", 0},  {"99999999999", 2147483647},
      {"-99999999999", -2147483648LL}, {"4294967295", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace halvarn
