// The process's single cloud shading state.
#include "cloud/shading_state.h"

#include <cstddef>

namespace halvarn {

namespace {
ShadingState state;
}

ShadingState& Shading() { return state; }

std::int32_t* LightColumnsFor(std::int32_t width) {
  const auto size = static_cast<std::size_t>(width);
  if (state.lightColumns.size() != size) state.lightColumns.assign(size, 0);
  return state.lightColumns.data();
}

void ResetShadingState() { state = ShadingState{}; }

}  // namespace halvarn
