// The product's user messages: modal warning boxes titled "Halvarn".
#pragma once
#include "base/user_messages.h"

namespace halvarn {

class MessageBoxMessages : public UserMessages {
 public:
  // A modal box with the warning icon and an OK button, above every other window so that it
  // shows over the full-screen saver too. Needs a QApplication.
  void ShowMessage(const std::string& text) override;
};

}  // namespace halvarn
