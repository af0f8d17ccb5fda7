// Message boxes for the user's messages, and the process end that may follow them.
#include "app/message_box_messages.h"

#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "res/string_table.h"

namespace halvarn {

void MessageBoxMessages::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(res::LoadString(res::kAppTitle)),
                  QString::fromStdString(text), QMessageBox::Ok);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

void MessageBoxMessages::EndProcess(int exitCode) {
  std::fflush(nullptr);
  std::exit(exitCode);
}

}  // namespace halvarn
