// The setup dialog's message channel: the dialog's own messages always, any other message once.
#pragma once
#include <QScopedValueRollback>
#include <set>
#include <string>

#include "base/user_messages.h"

namespace halvarn {

// Installed over the current channel for its lifetime and passes messages on to it; channels
// are removed in the reverse order of their installing. A message the dialog raises itself
// (inside OwnMessages) answers what the user just did and is shown every time. Any other
// message is shown once: the preview retries its scene on every repaint, and closing a
// failure's box repaints the preview, so the same box would otherwise follow itself without
// end and the user could never reach the dialog.
class DialogMessages : public UserMessages {
 public:
  DialogMessages();
  ~DialogMessages() override;
  DialogMessages(const DialogMessages&) = delete;
  DialogMessages& operator=(const DialogMessages&) = delete;

  void ShowMessage(const std::string& text) override;
  void EndProcess(int exitCode) override;

  // Messages shown while the result lives are the dialog's own. A message box's own event
  // loop does not count: a repaint there is not the dialog's doing.
  [[nodiscard]] QScopedValueRollback<bool> OwnMessages() { return QScopedValueRollback<bool>(own, true); }

 private:
  UserMessages& next;
  bool own = false;
  std::set<std::string> shownOnce;
};

}  // namespace halvarn
