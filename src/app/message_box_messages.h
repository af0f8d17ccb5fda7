// The product's user messages: modal warning boxes titled "Halvarn".
#pragma once
#include <QMessageBox>
#include <QPointer>
#include <vector>

#include "base/user_messages.h"

namespace halvarn {

class MessageBoxMessages : public UserMessages {
 public:
  // A modal box with the warning icon and an OK button, above every other window so that it
  // shows over the full-screen saver too. Needs a QApplication.
  void ShowMessage(const std::string& text) override;
  // Closes the boxes open now (each one's ShowMessage returns as after OK); later messages go
  // to standard error.
  void DismissMessages() override;

 private:
  // Innermost last: a box's own event loop may show another.
  std::vector<QPointer<QMessageBox>> open_;
  bool dismissed_ = false;
};

}  // namespace halvarn
