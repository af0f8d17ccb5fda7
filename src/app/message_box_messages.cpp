// Message boxes for the user's messages, and the process end that may follow them.
#include "app/message_box_messages.h"

#include <QApplication>
#include <QMessageBox>

#include "res/string_table.h"

namespace halvarn {

void MessageBoxMessages::ShowMessage(const std::string& text) {
  // Owned by the active dialog when there is one (the setup dialog), so it sits over it.
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(res::LoadString(res::kAppTitle)),
                  QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

}  // namespace halvarn
