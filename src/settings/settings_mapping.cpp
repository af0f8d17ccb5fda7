// Mapping stored texts to live parameters and back to the store.
#include "settings/settings_mapping.h"

#include <algorithm>
#include <strings.h>

#include "settings/decimal_text.h"
#include "settings/saver_params.h"

namespace halvarn {

namespace {
bool EqualsIgnoringCase(std::string_view text, const char* word) {
  const std::string owned(text);
  return strcasecmp(owned.c_str(), word) == 0;
}
}  // namespace

std::int32_t CloudinessFromText(std::string_view text) {
  if (EqualsIgnoringCase(text, "low")) return 200;
  if (EqualsIgnoringCase(text, "high")) return 80;
  if (EqualsIgnoringCase(text, "medium")) return 150;
  return 0;
}

std::int32_t WindModeFromText(std::string_view text) {
  if (EqualsIgnoringCase(text, "S")) return 2;
  if (EqualsIgnoringCase(text, "SE")) return 1;
  if (EqualsIgnoringCase(text, "SW")) return 3;
  return 0;
}

std::int32_t SupportedTextureSize(std::int32_t edge) {
  for (std::int32_t supported = 32; supported <= 1024; supported *= 2) {
    if (edge == supported) return edge;
  }
  return kDefaultTextureSize;
}

std::int32_t BoundedChangeSpeed(std::int32_t changeSpeed) { return std::clamp(changeSpeed, 0, 100); }

void LoadSaverParams(SettingsStore& store, SaverParams& params) {
  params.textureSize =
      SupportedTextureSize(ReadDecimal(store.GetProfileString(kConfigSection, kKeyTextureSize, "128")));
  params.cloudiness = CloudinessFromText(store.GetProfileString(kConfigSection, kKeyCloudiness, "RANDOM"));
  params.windMode = WindModeFromText(store.GetProfileString(kConfigSection, kKeyDirection, "RANDOM"));
  params.changeSpeed = BoundedChangeSpeed(store.GetProfileInt(kConfigSection, kKeyChangeSpeed, 50));
  params.moveSpeed = store.GetProfileInt(kConfigSection, kKeyMoveSpeed, 50);
}

std::optional<std::string> SaveDialogSettings(SettingsStore& store, const DialogSettings& settings) {
  store.WriteProfileString(kConfigSection, kKeyCloudiness, settings.cloudinessText);
  store.WriteProfileString(kConfigSection, kKeyDirection, settings.directionText);
  store.WriteProfileString(kConfigSection, kKeyTextureSize, settings.textureSizeText);
  store.WriteProfileInt(kConfigSection, kKeyChangeSpeed, settings.changeSpeed);
  store.WriteProfileInt(kConfigSection, kKeyMoveSpeed, settings.moveSpeed);
  // The write results say no more than the flush does, which has the reason.
  return store.Flush();
}

}  // namespace halvarn
