// The drop-down list's edit field and its choice signal.
#include "setup/drop_down_list.h"

#include <QLineEdit>

namespace halvarn {

CDropDownList::CDropDownList(QWidget* parent) : QComboBox(parent) {
  auto* field = new QLineEdit(this);
  // Slots run in the order they were connected: these two bracket the handling of
  // editingFinished that setLineEdit connects, during which activated is no user choice.
  connect(field, &QLineEdit::editingFinished, this, [this] { finishingEdit = true; });
  setLineEdit(field);
  connect(field, &QLineEdit::editingFinished, this, [this] { finishingEdit = false; });
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (!finishingEdit) emit SelectionChosen(index);
  });
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
}

}  // namespace halvarn
