// Mapping stored texts to live parameters, and loading and saving the stored settings as the settings table lists them.
#include "settings/settings_mapping.h"

#include <algorithm>
#include <strings.h>

#include "settings/decimal_text.h"
#include "settings/saver_params.h"
#include "settings/settings_table.h"

namespace halvarn {

namespace {
// strcasecmp needs a NUL-terminated string, and a string_view need not end in one, so the text is
// copied first.
bool EqualsIgnoringCase(std::string_view text, const char* word) {
  const std::string owned(text);
  return strcasecmp(owned.c_str(), word) == 0;
}
}  // namespace

// Only case is ignored. " low" with a space, or "lower", matches none of the words and yields 0,
// the random setting.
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

// The loop tries 32, 64, 128, 256, 512 and 1024, then stops because 2048 passes the maximum. So
// 512 comes back unchanged, while 300 or 2048 yields 128.
std::int32_t SupportedTextureSize(std::int32_t edge) {
  for (std::int32_t supported = kMinTextureSize; supported <= kMaxTextureSize; supported *= 2) {
    if (edge == supported) return edge;
  }
  return kDefaultTextureSize;
}

std::int32_t TextureSizeFromText(std::string_view text) { return SupportedTextureSize(ReadDecimal(text)); }

std::int32_t BoundedChangeSpeed(std::int32_t changeSpeed) { return std::clamp(changeSpeed, 0, 100); }

// Rows without a field, such as the host options and "path", are skipped. Text rows pass the
// stored text or defaultText through fromText. Integer rows fall back to DefaultNumber, then go
// through bounded if the row has one, so a stored changespeed of 150 loads as 100 while movespeed
// 150 stays 150.
void LoadSaverParams(SettingsStore& store, SaverParams& params) {
  for (const SettingRow& row : SettingsTable()) {
    if (!row.field) continue;
    if (row.storedForm == StoredForm::Text) {
      params.*row.field = row.fromText(store.GetProfileString(kConfigSection, row.storedKey, row.defaultText));
    } else {
      const std::int32_t stored = store.GetProfileInt(kConfigSection, row.storedKey, DefaultNumber(row));
      params.*row.field = row.bounded ? row.bounded(stored) : stored;
    }
  }
}

// Each row writes at most one of its two dialog members. Rows with neither, such as host options
// and "path", write nothing.
std::optional<std::string> SaveDialogSettings(SettingsStore& store, const DialogSettings& settings) {
  for (const SettingRow& row : SettingsTable()) {
    if (row.dialogText) store.WriteProfileString(kConfigSection, row.storedKey, settings.*row.dialogText);
    if (row.dialogNumber) store.WriteProfileInt(kConfigSection, row.storedKey, settings.*row.dialogNumber);
  }
  // The write results say no more than the flush does, which has the reason.
  return store.Flush();
}

}  // namespace halvarn
