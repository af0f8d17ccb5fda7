// A settings store that answers some keys with values of its own and the rest from the
// store beneath: settings given for one run, which are never written back.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "settings/settings_store.h"

namespace halvarn {

class OverridingSettingsStore : public SettingsStore {
 public:
  // beneath must outlive this store.
  explicit OverridingSettingsStore(SettingsStore& beneath) : beneath_(beneath) {}

  // Reads of key in section answer value from now on; the store beneath is not touched.
  void Override(const std::string& section, const std::string& key, std::string value);
  void Override(const std::string& section, const std::string& key, std::int32_t value);

  // An overridden key reads its override; a number is kept as its decimal text and read
  // back as the settings file reads a number.
  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& fallback) override;
  std::int32_t GetProfileInt(const std::string& section, const std::string& key,
                             std::int32_t fallback) override;
  // Writes go to the store beneath and leave the overrides in force.
  bool WriteProfileString(const std::string& section, const std::string& key,
                          const std::string& value) override;
  bool WriteProfileInt(const std::string& section, const std::string& key, std::int32_t value) override;
  std::optional<std::string> Flush() override { return beneath_.Flush(); }

 private:
  SettingsStore& beneath_;
  std::map<std::pair<std::string, std::string>, std::string> overrides_;
};

}  // namespace halvarn
