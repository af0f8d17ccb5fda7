// The setup dialog: building from template 132, initialisation, data exchange, live updates, OK.
#include "setup/setup_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include "base/user_messages.h"
#include "render/running_saver.h"
#include "res/setup_dialog_template.h"
#include "settings/settings_mapping.h"
#include "settings/settings_store.h"
#include "settings/settings_table.h"
#include "setup/dialog_builder.h"
#include "setup/dialog_exchange.h"
#include "setup/drop_down_list.h"
#include "setup/hyper_link.h"
#include "setup/mail_layer.h"
#include "setup/up_down.h"
#include "setup/window_icon.h"
#include "view/preview_static.h"

namespace halvarn {

namespace {

// The number fields take 0..100 from their arrows; only the cloudiness rate is checked.
constexpr std::int32_t kSpeedLow = 0;
constexpr std::int32_t kSpeedHigh = 100;
// Makes the preview's next frame re-pick its wind and cloudiness targets.
constexpr std::int32_t kRepickFrame = 1000;

// Setting a field's text notifies its change handler even when the text stays the same.
void SetDlgItemInt(QLineEdit& field, std::int32_t value) {
  const QString text = QString::number(value);
  if (field.text() == text) emit field.textChanged(text);
  else field.setText(text);
}

QString StoredText(SettingsStore& store, const SettingRow& row) {
  return QString::fromStdString(store.GetProfileString(kConfigSection, row.storedKey, row.defaultText));
}

}  // namespace

QWidget* CSetupDlg::GetDlgItem(int id) const {
  const auto found = controls.find(id);
  return found == controls.end() ? nullptr : found->second;
}

template <class Control>
Control* CSetupDlg::Item(int id) const {
  return qobject_cast<Control*>(GetDlgItem(id));
}

CSetupDlg::CSetupDlg(RunningSaver& saver, QWidget* parent) : QDialog(parent), saver(saver) {
  const res::DialogTemplate& layout = res::SetupDialogTemplate();
  setWindowTitle(QString::fromUtf8(layout.caption));
  setWindowIcon(HalvarnWindowIcon());
  // A modal frame with a caption and a close box: no minimise, maximise or help buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  // The dialog font is the application's default font.
  const DialogBaseUnits units = BaseUnitsOf(font());
  const PixelRect client = MapDialogRect(0, 0, layout.width, layout.height, units);
  setFixedSize(client.width, client.height);

  const auto widgets = BuildDialogControls(*this, layout, units, [this](const res::DialogControl& control) -> QWidget* {
    if (control.id == res::kIdPreviewFrame) return new CPreviewStatic(this->saver, this);
    if (control.id == res::kIdLinkLabel) return linkLabel = new CHyperLink(this);
    return nullptr;
  });
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    if (layout.controls[i].id != res::kIdStatic) controls[layout.controls[i].id] = widgets[i];
  }
  changeSpeedField = Item<QLineEdit>(res::kIdChangeSpeed);
  moveSpeedField = Item<QLineEdit>(res::kIdMoveSpeed);
  cloudinessList = Item<CDropDownList>(res::kIdCloudiness);
  directionList = Item<CDropDownList>(res::kIdDirection);
  textureSizeList = Item<QComboBox>(res::kIdTextureSize);

  connect(changeSpeedField, &QLineEdit::textChanged, this, &CSetupDlg::OnCloudinessRateChange);
  connect(moveSpeedField, &QLineEdit::textChanged, this, &CSetupDlg::OnRateOfMovementChange);
  // Typing into a list's edit field changes nothing live: only choosing an item does.
  connect(cloudinessList, &CDropDownList::SelectionChosen, this, &CSetupDlg::OnCloudinessSelChange);
  connect(directionList, &CDropDownList::SelectionChosen, this, &CSetupDlg::OnWindDirectionSelChange);
  connect(Item<QPushButton>(res::kIdOk), &QPushButton::clicked, this, &CSetupDlg::accept);
  connect(Item<QPushButton>(res::kIdCancel), &QPushButton::clicked, this, &CSetupDlg::reject);
  connect(Item<QPushButton>(res::kIdHelp), &QPushButton::clicked, this, &CSetupDlg::OnHelpButton);
  connect(Item<QPushButton>(res::kIdSupport), &QPushButton::clicked, this, &CSetupDlg::OnSupportButton);

  OnInitDialog();
}

void CSetupDlg::OnInitDialog() {
  for (const res::DialogInitList& list : res::SetupDialogInitData()) {
    auto* combo = Item<QComboBox>(list.controlId);
    for (const char* item : list.items) combo->addItem(QString::fromUtf8(item));
  }
  UpdateData(false);
  // Looked up once at start as the Support command looks it up again; a missing tool only
  // matters when Support is pressed.
  FindMailTool();
  Item<CUpDown>(res::kIdMoveSpeedSpin)->SetRange(kSpeedLow, kSpeedHigh);
  Item<CUpDown>(res::kIdChangeSpeedSpin)->SetRange(kSpeedLow, kSpeedHigh);
  // Each stored setting's control shows its stored value, in the settings table's order: a
  // list in its edit field only (the selections stay, and no selection handler runs), a number
  // field with the live update of its field.
  SettingsStore& store = saver.settings;
  for (const SettingRow& row : SettingsTable()) {
    if (row.dialogText) Item<QComboBox>(row.dialogControl)->setEditText(StoredText(store, row));
    if (row.dialogNumber) {
      SetDlgItemInt(*Item<QLineEdit>(row.dialogControl),
                    store.GetProfileInt(kConfigSection, row.storedKey, DefaultNumber(row)));
    }
  }
  linkLabel->SetUrl(QString(productPageSite) + kProductPagePath);
  GetDlgItem(res::kIdOk)->setFocus();
}

bool CSetupDlg::UpdateData(bool save) {
  const QScopedValueRollback holdNotifications(exchanging, true);
  const auto ownMessages = messages.OwnMessages();
  return DoDataExchange(DataExchange{save});
}

bool CSetupDlg::DoDataExchange(const DataExchange& dx) {
  // The preview frame was made as what it is; the link label prepares itself on its first binding.
  linkLabel->Prepare();
  if (!ExchangeInt(dx, *changeSpeedField, changeSpeedValue)) return false;
  if (!ValidateRange(dx, *changeSpeedField, changeSpeedValue, kSpeedLow, kSpeedHigh)) return false;
  ExchangeComboText(dx, *cloudinessList, cloudinessText);
  ExchangeComboText(dx, *directionList, directionText);
  if (!ExchangeInt(dx, *moveSpeedField, moveSpeedValue)) return false;
  ExchangeComboText(dx, *textureSizeList, textureSizeText);
  return true;
}

void CSetupDlg::accept() {
  if (!UpdateData(true)) return;
  const std::optional<std::string> failure =
      SaveDialogSettings(saver.settings, DialogSettings{cloudinessText.toStdString(), directionText.toStdString(),
                                                       textureSizeText.toStdString(), changeSpeedValue,
                                                       moveSpeedValue});
  if (failure) {
    // Open, so the user can make room for the file and press OK again, or give up with Cancel.
    ShowOwnMessage("The settings could not be saved.\n" + *failure);
    return;
  }
  QDialog::accept();
}

void CSetupDlg::closeEvent(QCloseEvent* event) {
  if (!isEnabled()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void CSetupDlg::ShowOwnMessage(const std::string& text) {
  const auto ownMessages = messages.OwnMessages();
  ShowUserMessage(text);
}

void CSetupDlg::OnCloudinessRateChange() { UpdateLiveNumber(changeSpeedValue, saver.params.changeSpeed); }
void CSetupDlg::OnRateOfMovementChange() { UpdateLiveNumber(moveSpeedValue, saver.params.moveSpeed); }
void CSetupDlg::OnCloudinessSelChange() { UpdateLiveChoice(*cloudinessList, CloudinessFromText, saver.params.cloudiness); }
void CSetupDlg::OnWindDirectionSelChange() { UpdateLiveChoice(*directionList, WindModeFromText, saver.params.windMode); }

void CSetupDlg::UpdateLiveNumber(const std::int32_t& value, std::int32_t& live) {
  if (exchanging) return;
  // The whole exchange runs, so an invalid field anywhere stops the update with its message.
  if (!UpdateData(true)) return;
  saver.params.frameCounter = kRepickFrame;
  live = value;
}

void CSetupDlg::UpdateLiveChoice(const QComboBox& list, std::int32_t (*mapping)(std::string_view),
                                 std::int32_t& live) {
  UpdateData(true);  // shows a message for an invalid field; the choice counts regardless
  const int selected = list.currentIndex();
  if (selected < 0) return;
  saver.params.frameCounter = kRepickFrame;
  live = mapping(list.itemText(selected).toStdString());
}

}  // namespace halvarn
