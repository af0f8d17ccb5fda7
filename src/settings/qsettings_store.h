// The product's settings store: QSettings, organisation "Trivolt", application "Halvarn".
#pragma once
#include <QSettings>
#include <optional>

#include "settings/memory_settings_store.h"
#include "settings/settings_store.h"

namespace halvarn {

// Only a regular file (or a symbolic link to one) is read or written: anything else there, a
// named pipe above all, on which QSettings would wait for good, is never opened; the store is
// then empty, so every value is its default, and Flush fails saying so. A missing file is an
// empty store that the first Flush makes.
class QSettingsStore : public SettingsStore {
 public:
  // The per-user file $XDG_CONFIG_HOME/Trivolt/Halvarn.conf (~/.config when it is unset),
  // alone: none of the organisation-wide or system-wide files QSettings would read besides.
  QSettingsStore();
  // A store over an explicit file (the headless renderer's settings file, tests).
  explicit QSettingsStore(const QString& fileName);
  // Flushes writes that no Flush has kept yet.
  ~QSettingsStore() override;
  QSettingsStore(const QSettingsStore&) = delete;
  QSettingsStore& operator=(const QSettingsStore&) = delete;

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
  // On failure the reason names the file and what stopped the writing; the settings are read
  // again from the file, so the unkept writes are gone.
  std::optional<std::string> Flush() override;

 private:
  // A fresh QSettings reads the file as it is: QSettings keeps its first error for good, so a
  // failure would outlive its cause.
  void Reopen();
  // Why the file cannot be used now (to write it, its lock file neither); empty when it is a
  // regular file or missing.
  QString Refusal(bool forWriting) const;

  QString fileName_;
  // None while the file is refused. It is handed writes only by Flush, right before it writes
  // them: QSettings would otherwise write them when it ends, checks or no checks.
  std::optional<QSettings> settings_;
  MemorySettingsStore unkept_;  // the writes since the last Flush
};

}  // namespace halvarn
