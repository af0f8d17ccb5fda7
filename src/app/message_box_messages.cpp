// Message boxes for the user's messages, and the process end that may follow them.
#include "app/message_box_messages.h"

#include <QApplication>
#include <cstdio>

#include "res/string_table.h"

namespace halvarn {

void MessageBoxMessages::ShowMessage(const std::string& text) {
  if (dismissed_) {
    std::fprintf(stderr, "Halvarn: %s\n", text.c_str());
    return;
  }
  // Owned by the active dialog when there is one (the setup dialog), so it sits over it.
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(res::LoadString(res::kAppTitle)),
                  QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  open_.emplace_back(&box);
  box.exec();
  open_.pop_back();
}

void MessageBoxMessages::DismissMessages() {
  dismissed_ = true;
  for (const QPointer<QMessageBox>& box : open_) {
    if (box) box->done(QMessageBox::Ok);
  }
}

}  // namespace halvarn
