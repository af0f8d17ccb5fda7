// Per-run overrides over the settings store.
#include "settings/overriding_settings_store.h"

#include "settings/decimal_text.h"

namespace halvarn {

// Assigning through operator[] replaces any earlier override of the same section and key, so the
// last Override call for a key wins.
void OverridingSettingsStore::Override(const std::string& section, const std::string& key, std::string value) {
  overrides_[{section, key}] = std::move(value);
}

// The number is kept as its decimal text, so -7 is held as "-7". GetProfileString on this key
// returns "-7", and GetProfileInt parses it back through ReadDecimal.
void OverridingSettingsStore::Override(const std::string& section, const std::string& key, std::int32_t value) {
  overrides_[{section, key}] = std::to_string(value);
}

std::string OverridingSettingsStore::GetProfileString(const std::string& section, const std::string& key,
                                                      const std::string& fallback) {
  const auto found = overrides_.find({section, key});
  // Only keys without an override reach the store beneath, together with the caller's fallback, so
  // that store decides the default.
  if (found == overrides_.end()) return beneath_.GetProfileString(section, key, fallback);
  return found->second;
}

std::int32_t OverridingSettingsStore::GetProfileInt(const std::string& section, const std::string& key,
                                                    std::int32_t fallback) {
  const auto found = overrides_.find({section, key});
  if (found == overrides_.end()) return beneath_.GetProfileInt(section, key, fallback);
  // Once a key has an override, the fallback is never consulted, even when the override was given
  // as text rather than a number.
  return ReadDecimal(found->second);
}

bool OverridingSettingsStore::WriteProfileString(const std::string& section, const std::string& key,
                                                 const std::string& value) {
  // Writing leaves the override in place, so a later read of the same key still answers the
  // override, not the value just written.
  return beneath_.WriteProfileString(section, key, value);
}

bool OverridingSettingsStore::WriteProfileInt(const std::string& section, const std::string& key,
                                              std::int32_t value) {
  return beneath_.WriteProfileInt(section, key, value);
}

}  // namespace halvarn
