// CUpDown: a pair of arrows on the right edge of a number field that step its number.
#pragma once
#include <QWidget>
#include <cstdint>

class QLineEdit;
class QToolButton;

namespace halvarn {

class CUpDown : public QWidget {
  Q_OBJECT

 public:
  explicit CUpDown(QWidget* parent = nullptr);

  // Takes the field it steps: sits on the field's right edge at the field's height, the
  // field narrowing by this control's width, and the field's Up and Down keys step too.
  // Place this control and the field first.
  void SetBuddy(QLineEdit* field);
  void SetRange(std::int32_t low, std::int32_t high);
  // One step: the field's number (else the last position) plus delta, held within the
  // range, written back as decimal text when it differs from what the field shows.
  void Step(std::int32_t delta);

  QToolButton* UpArrow() const { return upArrow; }
  QToolButton* DownArrow() const { return downArrow; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLineEdit* buddy = nullptr;
  QToolButton* upArrow;
  QToolButton* downArrow;
  std::int32_t low = 0;
  std::int32_t high = 100;
  std::int32_t position = 0;
};

}  // namespace halvarn
