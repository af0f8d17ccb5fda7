// The up-down arrows: buddy attachment, arrow buttons with auto-repeat, arrow keys.
#include "setup/up_down.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "setup/up_down_step.h"

namespace halvarn {

namespace {
// Auto-repeat makes a held arrow click again and again, one step each; having no focus keeps the
// keyboard in the field, whose Up and Down keys also step.
QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType direction) {
  auto* arrow = new QToolButton(parent);
  arrow->setArrowType(direction);
  arrow->setAutoRepeat(true);
  arrow->setFocusPolicy(Qt::NoFocus);
  return arrow;
}
}  // namespace

CUpDown::CUpDown(QWidget* parent)
    : QWidget(parent), upArrow(MakeArrow(this, Qt::UpArrow)), downArrow(MakeArrow(this, Qt::DownArrow)) {
  connect(upArrow, &QToolButton::clicked, this, [this] { Step(1); });
  connect(downArrow, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CUpDown::SetBuddy(QLineEdit* field) {
  buddy = field;
  const QRect fieldRect = field->geometry();
  // With the field at x 10 to 109 and this control 16 wide, the control spans 94 to 109 and the
  // field shrinks to width 84.
  setGeometry(fieldRect.right() + 1 - width(), fieldRect.top(), width(), fieldRect.height());
  field->resize(fieldRect.width() - width(), fieldRect.height());
  field->installEventFilter(this);
}

void CUpDown::SetRange(std::int32_t lowest, std::int32_t highest) {
  low = lowest;
  high = highest;
}

void CUpDown::Step(std::int32_t delta) {
  if (!buddy) return;
  // position keeps the last result, so a field whose text holds no number steps from there.
  position = StepUpDown(buddy->text().toStdString(), position, delta, low, high);
  const QString text = QString::number(position);
  if (buddy->text() != text) buddy->setText(text);
}

bool CUpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == buddy && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? 1 : -1);
      // Consumed, so the field itself never sees the arrow key.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CUpDown::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // With height 21 the up arrow gets rows 0 to 9 and the down arrow the other 11 rows from row 10.
  const int upHeight = height() / 2;
  upArrow->setGeometry(0, 0, width(), upHeight);
  downArrow->setGeometry(0, upHeight, width(), height() - upHeight);
}

}  // namespace halvarn
