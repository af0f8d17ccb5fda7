// The setup run mode: the dialog, owned by the given window when it exists.
#include "setup/setup_dlg.h"

#include "setup/owner_window.h"
#include "setup/setup_dialog.h"

namespace halvarn {

void RunSetupDialog(std::uint32_t ownerWindow) {
  CSetupDlg dialog;
  AttachToForeignOwner(dialog, ownerWindow);
  dialog.exec();
}

}  // namespace halvarn
