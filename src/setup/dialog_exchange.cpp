// Data exchange for number fields and editable lists.
#include "setup/dialog_exchange.h"

#include <QComboBox>
#include <QLineEdit>

#include "base/user_messages.h"
#include "res/string_table.h"
#include "setup/dialog_int.h"

namespace halvarn {

namespace {
// Returns false so callers can end with return Fail(...). Selecting all the text lets the user
// type over the bad entry.
bool Fail(QLineEdit& field, const QString& message) {
  ShowUserMessage(message.toStdString());
  field.setFocus();
  field.selectAll();
  return false;
}
}  // namespace

bool ExchangeInt(const DataExchange& dx, QLineEdit& field, std::int32_t& value) {
  if (!dx.save) {
    // Loading cannot fail and always returns true.
    field.setText(QString::number(value));
    return true;
  }
  const std::optional<std::int32_t> parsed = ParseDialogInt(field.text().toStdString());
  if (!parsed) return Fail(field, res::LoadString(res::kParseInt));
  // The member changes only on success; after a failed parse it keeps its old value.
  value = *parsed;
  return true;
}

bool ValidateRange(const DataExchange& dx, QLineEdit& field, std::int32_t value, std::int32_t low,
                   std::int32_t high) {
  // Loading never validates. The range is inclusive: with low 1 and high 10, both 1 and 10 pass.
  if (!dx.save || (value >= low && value <= high)) return true;
  return Fail(field, QString(res::LoadString(res::kParseIntRange)).arg(low).arg(high));
}

void ExchangeComboText(const DataExchange& dx, QComboBox& combo, QString& text) {
  if (dx.save) {
    text = combo.currentText();
    return;
  }
  for (int item = 0; item < combo.count(); ++item) {
    // An empty text matches the first item, since every string starts with the empty string.
    if (combo.itemText(item).startsWith(text, Qt::CaseInsensitive)) {
      combo.setCurrentIndex(item);
      // Also when the item was selected already but the edit field says something else.
      combo.setEditText(combo.itemText(item));
      return;
    }
  }
  // With no matching item, the text is shown as typed and no selection changes.
  combo.setEditText(text);
}

}  // namespace halvarn
