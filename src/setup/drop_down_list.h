// CDropDownList: an editable drop-down list whose typed text is a value of its own.
#pragma once
#include <QComboBox>

namespace halvarn {

// Typed text is never added to the list nor completed from it. SelectionChosen reports the
// items the user picks from the list, with the mouse or the keyboard, but not the item
// QComboBox selects by itself when the edit field, holding an item's exact text, loses the
// focus or takes Return: typing a value is no choice from the list.
class CDropDownList : public QComboBox {
  Q_OBJECT

 public:
  explicit CDropDownList(QWidget* parent = nullptr);

 signals:
  void SelectionChosen(int index);

 private:
  bool finishingEdit = false;
};

}  // namespace halvarn
