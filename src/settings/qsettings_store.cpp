// Settings store over QSettings.
#include "settings/qsettings_store.h"

#include <QFileInfo>
#include <QSaveFile>

#include "settings/decimal_text.h"

namespace halvarn {

namespace {
QString KeyPath(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}

// QSettings says only that it could not write. It writes a new file beside the old one and
// renames it into place; doing the first half of that again (and dropping it) finds out why.
QString WriteFailureReason(const QString& fileName, QSettings::Status status) {
  if (status == QSettings::FormatError) return QStringLiteral("its contents are not in the settings format");
  const QFileInfo file(fileName);
  if (file.isDir()) return QStringLiteral("it is a folder");
  QSaveFile probe(fileName);
  if (!probe.open(QIODevice::WriteOnly)) return probe.errorString();
  probe.cancelWriting();
  if (file.exists() && !file.isWritable()) return QStringLiteral("the file is read-only");
  return QStringLiteral("the file cannot be replaced");
}
}  // namespace

QSettingsStore::QSettingsStore() {
  settings_.emplace(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Trivolt"), QStringLiteral("Halvarn"));
}

QSettingsStore::QSettingsStore(const QString& fileName) { settings_.emplace(fileName, QSettings::IniFormat); }

std::string QSettingsStore::GetProfileString(const std::string& section, const std::string& key,
                                             const std::string& fallback) {
  const QVariant value = settings_->value(KeyPath(section, key));
  if (!value.isValid()) return fallback;
  return value.toString().toStdString();
}

std::int32_t QSettingsStore::GetProfileInt(const std::string& section, const std::string& key,
                                           std::int32_t fallback) {
  const QVariant value = settings_->value(KeyPath(section, key));
  if (!value.isValid()) return fallback;
  // INI files keep every value as text; read it as the leading decimal number.
  return ReadDecimal(value.toString().toStdString());
}

bool QSettingsStore::WriteProfileString(const std::string& section, const std::string& key,
                                        const std::string& value) {
  ClearFailure();
  settings_->setValue(KeyPath(section, key), QString::fromStdString(value));
  return settings_->status() == QSettings::NoError;
}

bool QSettingsStore::WriteProfileInt(const std::string& section, const std::string& key,
                                     std::int32_t value) {
  ClearFailure();
  settings_->setValue(KeyPath(section, key), value);
  return settings_->status() == QSettings::NoError;
}

std::optional<std::string> QSettingsStore::Flush() {
  settings_->sync();
  const QSettings::Status status = settings_->status();
  if (status == QSettings::NoError) return std::nullopt;
  const QString fileName = settings_->fileName();
  const QString reason = QStringLiteral("\"%1\": %2").arg(fileName, WriteFailureReason(fileName, status));
  Reopen();
  return reason.toStdString();
}

void QSettingsStore::ClearFailure() {
  if (settings_->status() != QSettings::NoError) Reopen();
}

void QSettingsStore::Reopen() {
  const QString fileName = settings_->fileName();
  const QSettings::Format format = settings_->format();
  settings_.reset();
  settings_.emplace(fileName, format);
}

}  // namespace halvarn
