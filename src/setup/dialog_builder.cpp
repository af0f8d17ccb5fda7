// Template entries to Qt widgets.
#include "setup/dialog_builder.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "setup/drop_down_list.h"
#include "setup/up_down.h"

namespace halvarn {

namespace {

using res::ControlKind;

// Labels are made without text, because BuildDialogControls sets the text of every QLabel
// afterwards. A kind not listed yields nullptr.
QWidget* CreateStandardControl(const res::DialogControl& control, QWidget* parent) {
  const QString text = QString::fromUtf8(control.text);
  switch (control.kind) {
    // setDefault makes Return inside the dialog press this button.
    case ControlKind::DefaultPushButton: {
      auto* button = new QPushButton(text, parent);
      button->setDefault(true);
      return button;
    }
    case ControlKind::PushButton: return new QPushButton(text, parent);
    case ControlKind::Static: return new QLabel(parent);
    case ControlKind::ComboBox: return new CDropDownList(parent);
    case ControlKind::Edit: return new QLineEdit(parent);
    case ControlKind::UpDown: return new CUpDown(parent);
    case ControlKind::GroupBox: return new QGroupBox(text, parent);
    case ControlKind::Frame: {
      auto* frame = new QFrame(parent);
      frame->setFrameShape(QFrame::Box);
      return frame;
    }
  }
  return nullptr;
}

void PlaceControl(QWidget& widget, const res::DialogControl& control, DialogBaseUnits units) {
  const PixelRect rect = MapDialogRect(control.x, control.y, control.width, control.height, units);
  // A combo box ignores the template's height and takes its closed height from sizeHint.
  const int height = control.kind == ControlKind::ComboBox ? widget.sizeHint().height() : rect.height;
  widget.setGeometry(rect.x, rect.y, rect.width, height);
  // Any QLabel, including a special widget derived from it, gets the alignment its style asks for.
  if (auto* label = qobject_cast<QLabel*>(&widget)) label->setAlignment(StaticAlignment(control.style));
  // Without the tab-stop bit the control takes no focus at all, not even from a click.
  if (!(control.style & res::kTabStop)) widget.setFocusPolicy(Qt::NoFocus);
}

}  // namespace

// For example, a 312-pixel alphabet gives 312 / 26 = 12, then (12 + 1) / 2 = 6 pixels of average
// width.
DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  return {AverageCharWidth(metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
          metrics.height()};
}

Qt::Alignment StaticAlignment(std::uint32_t style) {
  // The vertical part comes from its own bit and combines with whichever horizontal alignment
  // follows. Centre is tested before right, so a style with both bits centres.
  Qt::Alignment alignment = (style & res::kStaticCenterImage) ? Qt::AlignVCenter : Qt::AlignTop;
  if (style & res::kStaticCenter) return alignment | Qt::AlignHCenter;
  if (style & res::kStaticRight) return alignment | Qt::AlignRight;
  return alignment | Qt::AlignLeft;
}

std::vector<QWidget*> BuildDialogControls(QWidget& dialog, const res::DialogTemplate& dialogTemplate,
                                          DialogBaseUnits units,
                                          const std::function<QWidget*(const res::DialogControl&)>& makeSpecial) {
  std::vector<QWidget*> widgets;
  QWidget* lastTabStop = nullptr;
  for (const res::DialogControl& control : dialogTemplate.controls) {
    // makeSpecial is asked first for each control; a null answer falls back to the standard kinds.
    QWidget* widget = makeSpecial(control);
    if (!widget) widget = CreateStandardControl(control, &dialog);
    if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(QString::fromUtf8(control.text));
    PlaceControl(*widget, control, units);
    // The buddy is only the widget built just before. If that one is no QLineEdit, the up-down
    // gets no buddy.
    if (auto* upDown = qobject_cast<CUpDown*>(widget); upDown && !widgets.empty()) {
      if (auto* field = qobject_cast<QLineEdit*>(widgets.back())) upDown->SetBuddy(field);
    }
    if (control.style & res::kTabStop) {
      // Chaining each tab stop after the previous one makes Tab follow template order.
      if (lastTabStop) QWidget::setTabOrder(lastTabStop, widget);
      lastTabStop = widget;
    }
    widgets.push_back(widget);
  }
  // Later siblings are drawn above earlier ones; the template wants its first control on top.
  for (QWidget* widget : widgets) widget->lower();
  // The list keeps template order. Only the stacking was reversed above: controls A, B, C end up,
  // bottom to top, as C, B, A.
  return widgets;
}

}  // namespace halvarn
