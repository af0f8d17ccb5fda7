// CSetupDlg: the settings dialog with its live preview, link label, Help and Support commands.
#pragma once
#include <QDialog>
#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "res/product_info.h"
#include "setup/dialog_messages.h"

class QComboBox;
class QLineEdit;

namespace halvarn {

class CDropDownList;
class CHyperLink;
struct DataExchange;
struct RunningSaver;

// Where the link label leads: the product page under productPageSite.
inline constexpr const char* productPageSite = res::kProductSite;
inline constexpr const char* kProductPagePath = "/link.php?halvarn1";

// The dialog is initialised when constructed: lists filled, stored settings shown, focus on
// OK. Changes of the number fields and list choices reach the live parameters of the saver it
// previews at once; only OK writes the saver's settings store.
class CSetupDlg : public QDialog {
  Q_OBJECT

 public:
  // saver outlives the dialog.
  explicit CSetupDlg(RunningSaver& saver, QWidget* parent = nullptr);

  // The control with that template id; nullptr for ids the template does not have.
  QWidget* GetDlgItem(int id) const;

 public slots:
  // Writes the five settings and closes when every field is valid and the store kept them.
  // Otherwise the dialog stays open with nothing written, after the failing field's message
  // or a message that says why the store could not keep the settings.
  void accept() override;

 protected:
  // A disabled dialog (while the mail program is up) refuses the close box as it refuses
  // every other input.
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnInitDialog();
  // Runs the exchange in one direction with control notifications held off, so texts set
  // while loading or after a failure never start a live update.
  bool UpdateData(bool save);
  bool DoDataExchange(const DataExchange& dx);

  void OnCloudinessRateChange();
  void OnRateOfMovementChange();
  void OnCloudinessSelChange();
  void OnWindDirectionSelChange();
  void OnHelpButton();
  void OnSupportButton();

  void UpdateLiveNumber(const std::int32_t& value, std::int32_t& live);
  void UpdateLiveChoice(const QComboBox& list, std::int32_t (*mapping)(std::string_view), std::int32_t& live);
  template <class Control>
  Control* Item(int id) const;
  // A message that answers what the user just did in the dialog: shown every time.
  void ShowOwnMessage(const std::string& text);

  RunningSaver& saver;
  // In front of the installed channel for the dialog's whole life, initialisation included.
  DialogMessages messages;
  std::map<int, QWidget*> controls;
  CHyperLink* linkLabel = nullptr;
  QLineEdit* changeSpeedField = nullptr;
  QLineEdit* moveSpeedField = nullptr;
  CDropDownList* cloudinessList = nullptr;
  CDropDownList* directionList = nullptr;
  QComboBox* textureSizeList = nullptr;

  std::int32_t changeSpeedValue = 0;
  QString cloudinessText;
  QString directionText;
  std::int32_t moveSpeedValue = 0;
  QString textureSizeText;

  bool exchanging = false;
};

}  // namespace halvarn
