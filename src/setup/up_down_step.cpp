// Up-down stepping, without wrapping at the limits.
#include "setup/up_down_step.h"

#include <algorithm>

#include "setup/dialog_int.h"

namespace halvarn {

std::int32_t StepUpDown(std::string_view buddyText, std::int32_t position, std::int32_t delta,
                        std::int32_t low, std::int32_t high) {
  const std::int64_t from = ParseDialogInt(buddyText).value_or(position);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(from + delta, low, high));
}

}  // namespace halvarn
