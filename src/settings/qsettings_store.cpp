// Settings store over QSettings.
#include "settings/qsettings_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "base/regular_file.h"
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

// Where QSettings keeps the user's file of organisation "Trivolt", application "Halvarn" on
// Linux: it asks QStandardPaths for the same folder.
QString UserFileName() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Trivolt/Halvarn.conf");
}

// Empty for a regular file, for nothing at all (the first flush makes the file) and for a path
// that cannot be opened (no permission), which QSettings meets without waiting and reports.
QString RefusalOf(const QString& fileName) {
  const FileKind kind = ProbeFile(QFile::encodeName(fileName).toStdString());
  if (kind == FileKind::Missing || kind == FileKind::Regular || kind == FileKind::Unreadable) return {};
  return QString::fromStdString(WhyNotRegular(kind));
}
}  // namespace

QSettingsStore::QSettingsStore() : QSettingsStore(UserFileName()) {}

QSettingsStore::QSettingsStore(const QString& fileName) : fileName_(fileName) { Reopen(); }

QSettingsStore::~QSettingsStore() {
  if (!unkept_.Values().empty()) Flush();
}

std::string QSettingsStore::GetProfileString(const std::string& section, const std::string& key,
                                             const std::string& fallback) {
  std::string stored = fallback;
  if (settings_) {
    const QVariant value = settings_->value(KeyPath(section, key));
    if (value.isValid()) stored = value.toString().toStdString();
  }
  return unkept_.GetProfileString(section, key, stored);
}

std::int32_t QSettingsStore::GetProfileInt(const std::string& section, const std::string& key,
                                           std::int32_t fallback) {
  std::int32_t stored = fallback;
  if (settings_) {
    // INI files keep every value as text; read it as the leading decimal number.
    const QVariant value = settings_->value(KeyPath(section, key));
    if (value.isValid()) stored = ReadDecimal(value.toString().toStdString());
  }
  return unkept_.GetProfileInt(section, key, stored);
}

bool QSettingsStore::WriteProfileString(const std::string& section, const std::string& key,
                                        const std::string& value) {
  return unkept_.WriteProfileString(section, key, value);
}

bool QSettingsStore::WriteProfileInt(const std::string& section, const std::string& key,
                                     std::int32_t value) {
  return unkept_.WriteProfileInt(section, key, value);
}

std::optional<std::string> QSettingsStore::Flush() {
  // Looked at again: what stands there may have changed since the store was opened.
  QString reason = Refusal(/*forWriting=*/true);
  if (reason.isEmpty()) {
    if (!settings_) settings_.emplace(fileName_, QSettings::IniFormat);
    for (const auto& [where, value] : unkept_.Values()) {
      const QString path = KeyPath(where.first, where.second);
      if (const auto* text = std::get_if<std::string>(&value)) {
        settings_->setValue(path, QString::fromStdString(*text));
      } else {
        settings_->setValue(path, std::get<std::int32_t>(value));
      }
    }
    settings_->sync();
    const QSettings::Status status = settings_->status();
    if (status == QSettings::NoError) {
      unkept_ = MemorySettingsStore();
      return std::nullopt;
    }
    reason = WriteFailureReason(fileName_, status);
  }
  Reopen();
  return QStringLiteral("\"%1\": %2").arg(fileName_, reason).toStdString();
}

void QSettingsStore::Reopen() {
  settings_.reset();
  unkept_ = MemorySettingsStore();
  if (Refusal(/*forWriting=*/false).isEmpty()) settings_.emplace(fileName_, QSettings::IniFormat);
}

QString QSettingsStore::Refusal(bool forWriting) const {
  const QString refusal = RefusalOf(fileName_);
  if (!refusal.isEmpty() || !forWriting) return refusal;
  // To write, QSettings takes a lock file beside the settings file, reading one already there.
  const QString lockRefusal = RefusalOf(fileName_ + QStringLiteral(".lock"));
  return lockRefusal.isEmpty() ? QString() : QStringLiteral("its lock file \"%1.lock\": %2").arg(fileName_, lockRefusal);
}

}  // namespace halvarn
