// Building a dialog's controls from its template: kinds, texts, positions, z-order, tab order.
#pragma once
#include <QFont>
#include <functional>
#include <vector>

#include "res/setup_dialog_template.h"
#include "setup/dialog_units.h"

class QWidget;

namespace halvarn {

// The dialog font's base units: its average character width and its height in pixels.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// Qt alignment of a static control's style; bit 0x1 centres before bit 0x2 right-aligns.
Qt::Alignment StaticAlignment(std::uint32_t style);

// Creates every control of the template inside dialog, in template order, and returns them
// in that order. makeSpecial may supply the widget for a control (returning nullptr leaves
// it to the standard kinds); every label, special or not, gets the template's text.
// Positions are mapped with units; a combo box takes its own closed height. Each up-down
// control takes the control before it as its buddy. The first control ends on top, and
// Tab visits the tab-stop controls in template order.
std::vector<QWidget*> BuildDialogControls(QWidget& dialog, const res::DialogTemplate& dialogTemplate,
                                          DialogBaseUnits units,
                                          const std::function<QWidget*(const res::DialogControl&)>& makeSpecial);

}  // namespace halvarn
