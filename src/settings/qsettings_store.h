// The product's settings store: QSettings, organisation "Trivolt", application "Halvarn".
#pragma once
#include <QSettings>

#include "settings/settings_store.h"

namespace halvarn {

class QSettingsStore : public SettingsStore {
 public:
  // The per-user file $XDG_CONFIG_HOME/Trivolt/Halvarn.conf.
  QSettingsStore();
  // A store over an explicit file (the headless renderer's settings file, tests).
  explicit QSettingsStore(const QString& fileName);

  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& fallback) override;
  std::int32_t GetProfileInt(const std::string& section, const std::string& key,
                             std::int32_t fallback) override;
  bool WriteProfileString(const std::string& section, const std::string& key,
                          const std::string& value) override;
  bool WriteProfileInt(const std::string& section, const std::string& key,
                       std::int32_t value) override;

 private:
  QSettings settings_;
};

}  // namespace halvarn
