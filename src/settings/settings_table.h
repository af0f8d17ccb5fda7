// The one table of every stored setting and host option: its stored key and default, the live
// parameter it loads into, the dialog value and control it is saved from, its host option with
// the values that option takes, and its usage line.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/saver_params.h"
#include "settings/settings_mapping.h"

namespace halvarn {

// The frame period of the host's form when no --delay is given (the view's 30 ms), and its
// largest value, in microseconds.
inline constexpr std::int32_t kDefaultHostDelayUs = 30000;
inline constexpr std::int32_t kMaxHostDelayUs = 60'000'000;

// How the settings file holds a value.
enum class StoredForm {
  None,     // not stored: a host option only
  Text,     // a text value, read through the row's fromText
  Integer,  // a 32-bit integer, read through the row's bounded (as stored when it has none)
};

// What a host option does with its value or, for a flag, with its presence.
enum class HostEffect {
  StoredSetting,  // stands in for the stored key's value for one run
  Root,           // draw into the window named in XSCREENSAVER_WINDOW
  WindowId,       // draw into the window named by the value
  Display,        // the X display to use
  Wallpaper,      // draw on the background layer of the Wayland outputs, no host window
  Output,         // with Wallpaper: the one output of that name
  Delay,          // the frame period, microseconds
  ShowFps,        // flagValue: show the frame rate or not
  RandomStart,    // flagValue: start the shared random sequence from the clock, or not
  Renderer,       // which graphics device draws
  Help,           // print the usage
  Ignored,        // accepted as the host's other savers accept it, and without effect
};

// What a host option's value may be.
enum class OptionValue {
  None,         // a flag without a value
  Words,        // one of words, in any case; kept in upper case, as the settings file stores it
  Number,       // decimal digits only (no sign, no white space), low..high
  TextureEdge,  // an edge SupportedTextureSize keeps; words are the ones the controls offer
  Text,         // any text
};

struct SettingRow {
  // The settings file, group kConfigSection; an empty key for a host option only.
  const char* storedKey = "";
  StoredForm storedForm = StoredForm::None;
  // The stored default, in its text form, or the default of a host option only ("" if none).
  const char* defaultText = "";
  // The live parameter a stored value loads into, and how.
  std::int32_t SaverParams::*field = nullptr;
  std::int32_t (*fromText)(std::string_view) = nullptr;  // for StoredForm::Text
  std::int32_t (*bounded)(std::int32_t) = nullptr;       // for StoredForm::Integer; none: as stored
  // What the setup dialog's OK saves, and the control (res/setup_dialog_template.h) it shows in.
  std::string DialogSettings::*dialogText = nullptr;     // for StoredForm::Text
  std::int32_t DialogSettings::*dialogNumber = nullptr;  // for StoredForm::Integer
  int dialogControl = 0;
  // The host option without its dashes; empty for a stored setting without one.
  const char* option = "";
  HostEffect effect = HostEffect::Ignored;
  bool flagValue = true;  // what a flag sets, for ShowFps and RandomStart
  OptionValue value = OptionValue::None;
  std::span<const char* const> words{};  // lower case, as the usage and the error line show them
  std::int32_t low = 0;                // for OptionValue::Number
  std::int32_t high = 0;
  const char* unit = "";               // after the range in the error line
  // The usage line: the option's name and value as shown ("--" option " " valueName unless
  // usageName says otherwise), then what it does; rows without a usage line are shown with
  // another row's (-h with --help, --noinstall with --install).
  const char* valueName = "";
  const char* usageName = "";
  const char* usage = "";
  // A control of Halvarn's entry in XScreenSaver's settings program (data/halvarn.xml).
  bool settingsControl = false;
};

// Every row, in the order the usage lists them; the stored settings among them in the order
// the setup dialog's OK writes them.
std::span<const SettingRow> SettingsTable();

// The row of a host option by its name without dashes; nullptr for no option.
const SettingRow* FindHostOption(std::string_view name);

// A host option's value in the form the run uses (the settings file's form for a stored
// setting: "256", "LOW", "40"), or none when the row does not take it.
std::optional<std::string> CheckedOptionValue(const SettingRow& row, std::string_view value);

// What a bad value should have been, for the error line: "random, low, medium or high", "0 to 100".
std::string ExpectedOptionValue(const SettingRow& row);

// The stored default as an integer, for StoredForm::Integer.
std::int32_t DefaultNumber(const SettingRow& row);

}  // namespace halvarn
