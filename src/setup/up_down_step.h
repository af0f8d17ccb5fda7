// One arrow step of an up-down control that keeps its buddy's text as a number.
#pragma once
#include <cstdint>
#include <string_view>

namespace halvarn {

// The position after stepping by delta: counted from the number in the buddy's text when it
// holds one, else from the control's last position, and held within low..high.
std::int32_t StepUpDown(std::string_view buddyText, std::int32_t position, std::int32_t delta,
                        std::int32_t low, std::int32_t high);

}  // namespace halvarn
