// The cloud texture update written as one plain loop calling the packer for every texel: the
// baseline the benchmarks measure against and the tests hold the real update bit-identical to.
#pragma once
#include <cstdint>

#include "cloud/cloud_field.h"
#include "cloud/shading_state.h"

namespace halvarn {

// shading: the state the field was made with.
inline void PlainUpdateTexture(CCloudField& field, ShadingState& shading, std::uint8_t* bits, std::int32_t pitch) {
  field.PrepareFrame();
  std::int32_t* columns = shading.LightColumnsFor(field.width);
  std::int32_t lightLevel = shading.lightLevel;
  const std::int16_t* fromField = field.fromField;
  const std::int16_t* toField = field.toField;
  const std::int32_t fadePos = field.fadePos;
  for (std::int32_t y = 0; y < field.height; ++y) {
    std::uint8_t* cursor = bits + y * pitch;
    for (std::int32_t x = 0; x < field.width; ++x) {
      const std::int32_t a = fromField[y * field.width + x];
      const std::int32_t b = toField[y * field.width + x];
      const std::int32_t index = (((256 - fadePos) * a + fadePos * b) >> 8) & 0xFF;
      const std::uint32_t entry = field.colorTable[index];
      const std::int32_t alpha = static_cast<std::int32_t>(entry >> 24);
      const std::int32_t g = static_cast<std::int32_t>((entry >> 8) & 0xFF);
      if (alpha <= 225) {
        lightLevel = lightLevel + 2 * (225 - alpha);
      } else {
        lightLevel = lightLevel + (225 - alpha - lightLevel) / 20;
      }
      if (lightLevel < 128) {
        lightLevel = 128;
      } else if (lightLevel > 600) {
        lightLevel = 600;
      }
      const std::int32_t light = columns[x] != 0 ? (7 * columns[x] + lightLevel) / 8 : lightLevel;
      columns[x] = light;
      std::int32_t grey = (light * light / 1800 + 2 * g + 250) / 3;
      if (grey > 255) grey = 255;
      const std::uint32_t colour = (static_cast<std::uint32_t>(alpha) << 24) |
                                   (static_cast<std::uint32_t>(grey) << 16) |
                                   (static_cast<std::uint32_t>(grey) << 8) | static_cast<std::uint32_t>(grey);
      field.packer(cursor, colour);
    }
  }
  shading.lightLevel = lightLevel;
}

}  // namespace halvarn
