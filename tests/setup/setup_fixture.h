// A setup dialog on the display over an in-memory store, with the messages recorded.
#pragma once
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <memory>

#include "render/recording_messages.h"
#include "render/running_saver.h"
#include "settings/memory_settings_store.h"
#include "setup/setup_dialog.h"

namespace halvarn::testing {

class SetupDialogTest : public ::testing::Test {
 protected:
  // A fresh saver on the in-memory store, as the setup run mode makes one. No graphics system
  // is installed, so the preview stays empty and draws no frames unless a test installs one.
  void TearDown() override;

  // Constructs (and so initialises) the dialog for saver without showing it.
  CSetupDlg& Create();
  // Creates, shows and activates the dialog for previewed (which must outlive it).
  CSetupDlg& Open(RunningSaver& previewed);
  CSetupDlg& Open() { return Open(saver); }

  template <class Control>
  Control* Item(int id) const {
    return qobject_cast<Control*>(dialog->GetDlgItem(id));
  }
  QLineEdit* Field(int id) const { return Item<QLineEdit>(id); }
  // Focuses the field (or a list's edit field), selects all its text and types text over it.
  void Retype(int id, const QString& text);
  // Opens the list's drop-down and clicks the item.
  void Choose(int id, const QString& item);
  void Click(int id);

  MemorySettingsStore store;
  RunningSaver saver{store};
  RecordingMessages messages;
  std::unique_ptr<CSetupDlg> dialog;
};

}  // namespace halvarn::testing
