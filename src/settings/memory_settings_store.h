// An in-memory settings store, for tests and for runs without a persistent store.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <variant>

#include "settings/settings_store.h"

namespace halvarn {

class MemorySettingsStore : public SettingsStore {
 public:
  using Value = std::variant<std::string, std::int32_t>;

  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& fallback) override;
  std::int32_t GetProfileInt(const std::string& section, const std::string& key,
                             std::int32_t fallback) override;
  bool WriteProfileString(const std::string& section, const std::string& key,
                          const std::string& value) override;
  bool WriteProfileInt(const std::string& section, const std::string& key,
                       std::int32_t value) override;
  // Nothing to keep beyond the process: always kept.
  std::optional<std::string> Flush() override;

  // Every value written so far, keyed by (section, key).
  const std::map<std::pair<std::string, std::string>, Value>& Values() const { return values_; }

 private:
  std::map<std::pair<std::string, std::string>, Value> values_;
};

}  // namespace halvarn
