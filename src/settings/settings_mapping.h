// Stored setting texts to live parameters, loading them into SaverParams, and saving the dialog's values.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/saver_params.h"
#include "settings/settings_store.h"

namespace halvarn {

// "low" 200, "high" 80, "medium" 150 (any case); anything else 0 (random).
std::int32_t CloudinessFromText(std::string_view text);

// "S" 2, "SE" 1, "SW" 3 (any case); anything else 0 (random).
std::int32_t WindModeFromText(std::string_view text);

// Edge lengths the cloud generator accepts: powers of two from 32 to 1024 texels.
// Anything else (0, negative, 16, 300, 100000) falls back to the default 128.
inline constexpr std::int32_t kDefaultTextureSize = 128;
inline constexpr std::int32_t kMinTextureSize = 32;
inline constexpr std::int32_t kMaxTextureSize = 1024;
std::int32_t SupportedTextureSize(std::int32_t edge);

// The stored text read as a decimal integer (ReadDecimal), then kept to a supported edge.
std::int32_t TextureSizeFromText(std::string_view text);

// Cloud change speed bounded to 0..100; the shading divides by 101 minus it.
std::int32_t BoundedChangeSpeed(std::int32_t changeSpeed);

struct SaverParams;

// Fills the settings part of params from the store, each stored setting of the settings table
// (settings/settings_table.h) into its field: cloudiness, wind direction, texture size, change
// speed, move speed. frameCounter is left alone.
void LoadSaverParams(SettingsStore& store, SaverParams& params);

// What the setup dialog's OK writes, exactly as the controls hold it.
struct DialogSettings {
  std::string cloudinessText;
  std::string directionText;
  std::string textureSizeText;
  std::int32_t changeSpeed = 50;
  std::int32_t moveSpeed = 50;
};

// Writes "cloudness", "direction", "texture size", "changespeed", "movespeed" in that order
// (the settings table's), then keeps them in one flush. "path" is never written. None when
// the store kept them; otherwise the store's reason, and none of them was kept.
std::optional<std::string> SaveDialogSettings(SettingsStore& store, const DialogSettings& settings);

}  // namespace halvarn
