// The product's settings store: QSettings, organisation "Trivolt", application "Halvarn".
#pragma once
#include <QSettings>
#include <optional>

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
  // Each write changes the settings in memory; the file is rewritten by Flush alone (or when
  // the store ends), since every rewrite costs the whole file.
  bool WriteProfileString(const std::string& section, const std::string& key,
                          const std::string& value) override;
  bool WriteProfileInt(const std::string& section, const std::string& key,
                       std::int32_t value) override;
  // On failure the reason names the file and what the system said about writing it; the
  // settings are read again from the file, so the unkept writes are gone.
  std::optional<std::string> Flush() override;

 private:
  // QSettings keeps its first error for good, so a failure would outlive its cause, and it
  // would try the dropped writes again when it ends. A fresh one reads the file as it is.
  void ClearFailure();
  void Reopen();

  std::optional<QSettings> settings_;
};

}  // namespace halvarn
