// In-memory settings store.
#include "settings/memory_settings_store.h"

#include "settings/decimal_text.h"

namespace halvarn {

std::string MemorySettingsStore::GetProfileString(const std::string& section, const std::string& key,
                                                  const std::string& fallback) {
  auto it = values_.find({section, key});
  if (it == values_.end()) return fallback;
  // A value written as text comes back as written. One written as a number is turned into its
  // decimal text.
  if (auto* text = std::get_if<std::string>(&it->second)) return *text;
  return std::to_string(std::get<std::int32_t>(it->second));
}

std::int32_t MemorySettingsStore::GetProfileInt(const std::string& section, const std::string& key,
                                                std::int32_t fallback) {
  auto it = values_.find({section, key});
  if (it == values_.end()) return fallback;
  if (auto* number = std::get_if<std::int32_t>(&it->second)) return *number;
  // Text is read like atoi, so "12abc" gives 12 and "abc" gives 0, not the fallback.
  return ReadDecimal(std::get<std::string>(it->second));
}

bool MemorySettingsStore::WriteProfileString(const std::string& section, const std::string& key,
                                             const std::string& value) {
  // The write replaces any earlier value under the pair, whether it was text or a number, and it
  // never fails.
  values_[{section, key}] = value;
  return true;
}

bool MemorySettingsStore::WriteProfileInt(const std::string& section, const std::string& key,
                                          std::int32_t value) {
  values_[{section, key}] = value;
  return true;
}

// All values live only in the map, so the result is always empty.
std::optional<std::string> MemorySettingsStore::Flush() { return std::nullopt; }

}  // namespace halvarn
