// Settings store over QSettings.
#include "settings/qsettings_store.h"

#include "settings/decimal_text.h"

namespace halvarn {

namespace {
QString KeyPath(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}
}  // namespace

QSettingsStore::QSettingsStore()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Trivolt"),
                QStringLiteral("Halvarn")) {}

QSettingsStore::QSettingsStore(const QString& fileName) : settings_(fileName, QSettings::IniFormat) {}

std::string QSettingsStore::GetProfileString(const std::string& section, const std::string& key,
                                             const std::string& fallback) {
  const QVariant value = settings_.value(KeyPath(section, key));
  if (!value.isValid()) return fallback;
  return value.toString().toStdString();
}

std::int32_t QSettingsStore::GetProfileInt(const std::string& section, const std::string& key,
                                           std::int32_t fallback) {
  const QVariant value = settings_.value(KeyPath(section, key));
  if (!value.isValid()) return fallback;
  // INI files keep every value as text; read it as the leading decimal number.
  return ReadDecimal(value.toString().toStdString());
}

bool QSettingsStore::WriteProfileString(const std::string& section, const std::string& key,
                                        const std::string& value) {
  settings_.setValue(KeyPath(section, key), QString::fromStdString(value));
  settings_.sync();
  return settings_.status() == QSettings::NoError;
}

bool QSettingsStore::WriteProfileInt(const std::string& section, const std::string& key,
                                     std::int32_t value) {
  settings_.setValue(KeyPath(section, key), value);
  settings_.sync();
  return settings_.status() == QSettings::NoError;
}

}  // namespace halvarn
