// The light columns of the cloud shading state, sized to the texture.
#include "cloud/shading_state.h"

#include <cstddef>

namespace halvarn {

std::int32_t* ShadingState::LightColumnsFor(std::int32_t width) {
  const auto size = static_cast<std::size_t>(width);
  if (lightColumns.size() != size) lightColumns.assign(size, 0);
  return lightColumns.data();
}

}  // namespace halvarn
