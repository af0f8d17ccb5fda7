// Dialog data exchange: moving values between controls and members, loading or saving, with
// the validation messages and the focus on the offending field.
#pragma once
#include <QString>
#include <cstdint>

class QComboBox;
class QLineEdit;

namespace halvarn {

struct DataExchange {
  bool save = false;  // controls to members, validating; otherwise members to controls
};

// Loading writes the value as signed decimal text. Saving reads the field as a decimal
// integer; when it holds none: "Please enter an integer.", the field gets the focus with all
// its text selected, the value stays and the result is false.
bool ExchangeInt(const DataExchange& dx, QLineEdit& field, std::int32_t& value);

// Only when saving: a value outside low..high shows "Please enter an integer between low and
// high." and fails as above, on the field the value came from.
bool ValidateRange(const DataExchange& dx, QLineEdit& field, std::int32_t value, std::int32_t low,
                   std::int32_t high);

// Loading selects the first list item that begins with the text (any case), or, when none
// does, puts the text into the edit field. Saving takes the edit field's text.
void ExchangeComboText(const DataExchange& dx, QComboBox& combo, QString& text);

}  // namespace halvarn
