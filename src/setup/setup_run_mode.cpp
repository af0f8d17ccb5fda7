// The setup run mode: the dialog, owned by the given window when it exists.
#include "setup/setup_run_mode.h"

#include "setup/owner_window.h"
#include "setup/screen_centre.h"
#include "setup/setup_dialog.h"

namespace halvarn {

void RunSetupDialog(std::uint32_t ownerWindow, RunningSaver& saver) {
  CSetupDlg dialog(saver);
  if (!AttachToForeignOwner(dialog, ownerWindow)) CentreOnScreen(dialog);
  dialog.exec();
}

}  // namespace halvarn
