// Records the addresses handed to the desktop for one URL scheme while it lives.
#pragma once
#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace halvarn::testing {

class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  explicit UrlRecorder(const QString& scheme) : scheme(scheme) {
    QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(scheme); }

  QList<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened << url; }

 private:
  QString scheme;
};

}  // namespace halvarn::testing
