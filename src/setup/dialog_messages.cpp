// The setup dialog's message channel.
#include "setup/dialog_messages.h"

namespace halvarn {

// next is read before this channel installs itself, so it is the channel that was current before.
DialogMessages::DialogMessages() : next(CurrentUserMessages()) { SetUserMessages(this); }

// Reinstalling next assumes channels are removed in reverse order.
DialogMessages::~DialogMessages() { SetUserMessages(&next); }

void DialogMessages::ShowMessage(const std::string& text) {
  // A repeated text is skipped unless the dialog raised it.
  if (!own && !shownOnce.insert(text).second) return;
  // This holds own false while the box runs and restores it afterwards.
  const QScopedValueRollback notOwnInsideTheBox(own, false);
  next.ShowMessage(text);
}

void DialogMessages::EndProcess(int exitCode) { next.EndProcess(exitCode); }

}  // namespace halvarn
