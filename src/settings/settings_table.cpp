// The rows of the settings and options table, and how a host option's value is checked against its row.
#include "settings/settings_table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "res/setup_dialog_template.h"
#include "settings/decimal_text.h"
#include "settings/settings_store.h"

namespace halvarn {

namespace {

// The words are lower case. CheckedOptionValue compares them upper-cased and returns the
// upper-case form, so "Medium" becomes "MEDIUM", which CloudinessFromText reads as 150.
constexpr std::array<const char*, 4> kCloudinessWords = {"random", "low", "medium", "high"};
// "s" is accepted as "S", which WindModeFromText maps to 2.
constexpr std::array<const char*, 4> kDirectionWords = {"random", "s", "se", "sw"};
// These are only the edges the controls offer. CheckedOptionValue accepts any edge
// SupportedTextureSize keeps, and ExpectedOptionValue adds 32 and 64, the supported edges below
// the first of these.
constexpr std::array<const char*, 4> kOfferedTextureEdges = {"128", "256", "512", "1024"};
// A renderer value comes back from CheckedOptionValue as "OPENGL" or "SOFTWARE".
constexpr std::array<const char*, 2> kRendererWords = {"opengl", "software"};
// This range bounds both speed options' values. Only changespeed is also clamped when loaded, by
// BoundedChangeSpeed.
constexpr std::int32_t kSpeedLow = 0;
constexpr std::int32_t kSpeedHigh = 100;

// SettingsTable hands out the rows in this order, so the usage lists them this way and
// SaveDialogSettings writes the stored settings in this order. FindHostOption returns the first
// row whose option matches, so a later row with the same name would never be found. Rows without
// .effect keep HostEffect::Ignored.
constexpr SettingRow kRows[] = {
    // Where the saver draws.
    {.option = "root", .effect = HostEffect::Root,
     .usage = "draw into the window named in XSCREENSAVER_WINDOW", .settingsControl = true},
    {.option = "window-id", .effect = HostEffect::WindowId, .value = OptionValue::Text, .valueName = "ID",
     .usage = "draw into window ID (hexadecimal with 0x, or decimal)"},
    {.option = "wallpaper", .effect = HostEffect::Wallpaper,
     .usage = "draw on the background layer of every Wayland output"},
    {.option = "output", .effect = HostEffect::Output, .value = OptionValue::Text, .valueName = "NAME",
     .usage = "with --wallpaper: on the output NAME only (swaymsg -t get_outputs)"},
    {.option = "display", .effect = HostEffect::Display, .value = OptionValue::Text, .valueName = "DISPLAY",
     .usage = "the X display to use instead of $DISPLAY"},
    // The stored settings, in the order OK writes them.
    {.storedKey = kKeyCloudiness, .storedForm = StoredForm::Text, .defaultText = "RANDOM",
     .field = &SaverParams::cloudiness, .fromText = CloudinessFromText,
     .dialogText = &DialogSettings::cloudinessText, .dialogControl = res::kIdCloudiness,
     .option = "cloudiness", .effect = HostEffect::StoredSetting, .value = OptionValue::Words,
     .words = kCloudinessWords, .valueName = "WORD", .usage = "random, low, medium or high",
     .settingsControl = true},
    {.storedKey = kKeyDirection, .storedForm = StoredForm::Text, .defaultText = "RANDOM",
     .field = &SaverParams::windMode, .fromText = WindModeFromText,
     .dialogText = &DialogSettings::directionText, .dialogControl = res::kIdDirection,
     .option = "wind-direction", .effect = HostEffect::StoredSetting, .value = OptionValue::Words,
     .words = kDirectionWords, .valueName = "WORD", .usage = "random, s (south), se or sw",
     .settingsControl = true},
    {.storedKey = kKeyTextureSize, .storedForm = StoredForm::Text, .defaultText = "128",
     .field = &SaverParams::textureSize, .fromText = TextureSizeFromText,
     .dialogText = &DialogSettings::textureSizeText, .dialogControl = res::kIdTextureSize,
     .option = "texture-size", .effect = HostEffect::StoredSetting, .value = OptionValue::TextureEdge,
     .words = kOfferedTextureEdges, .valueName = "N",
     .usage = "cloud texture edge: 128, 256, 512 or 1024 (also 32, 64)", .settingsControl = true},
    {.storedKey = kKeyChangeSpeed, .storedForm = StoredForm::Integer, .defaultText = "50",
     .field = &SaverParams::changeSpeed, .bounded = BoundedChangeSpeed,
     .dialogNumber = &DialogSettings::changeSpeed, .dialogControl = res::kIdChangeSpeed,
     .option = "cloudiness-rate", .effect = HostEffect::StoredSetting, .value = OptionValue::Number,
     .low = kSpeedLow, .high = kSpeedHigh, .valueName = "N",
     .usage = "how fast the cloud cover changes, 0 to 100", .settingsControl = true},
    // Taken as stored, unbounded: the wind's draws scale by it in 64 bits.
    {.storedKey = kKeyMoveSpeed, .storedForm = StoredForm::Integer, .defaultText = "50",
     .field = &SaverParams::moveSpeed, .dialogNumber = &DialogSettings::moveSpeed,
     .dialogControl = res::kIdMoveSpeed, .option = "movement-rate", .effect = HostEffect::StoredSetting,
     .value = OptionValue::Number, .low = kSpeedLow, .high = kSpeedHigh, .valueName = "N",
     .usage = "how fast the wind moves the cloud, 0 to 100", .settingsControl = true},
    // Read at start-up into dataDir, never written; no option and no control.
    {.storedKey = kKeyPath, .storedForm = StoredForm::Text},
    // The host's options for this run only.
    {.option = "random-start", .effect = HostEffect::RandomStart,
     .usage = "a new sky at every start (without it every start is the same)", .settingsControl = true},
    {.option = "no-random-start", .effect = HostEffect::RandomStart, .flagValue = false,
     .usage = "the same sky at every start (the default)"},
    {.defaultText = "30000", .option = "delay", .effect = HostEffect::Delay, .value = OptionValue::Number,
     .low = 0, .high = kMaxHostDelayUs, .unit = " microseconds", .valueName = "MICROSECONDS",
     .usage = "time between frames, 0 to 60000000 (default 30000)", .settingsControl = true},
    {.option = "fps", .effect = HostEffect::ShowFps, .usage = "show the frame rate and the processor load",
     .settingsControl = true},
    {.option = "no-fps", .effect = HostEffect::ShowFps, .flagValue = false,
     .usage = "do not show them (the default)"},
    {.option = "renderer", .effect = HostEffect::Renderer, .value = OptionValue::Words, .words = kRendererWords,
     .valueName = "WORD", .usage = "draw with opengl or software (default: the driver decides)",
     .settingsControl = true},
    {.option = "help", .effect = HostEffect::Help, .usageName = "--help, -h", .usage = "show this text and exit"},
    {.option = "h", .effect = HostEffect::Help},
    // Standard options of the host's savers that mean nothing here.
    {.option = "install", .usageName = "--install, --noinstall",
     .usage = "no colormap to install: Halvarn draws in true colour"},
    {.option = "noinstall"},
    {.option = "visual", .value = OptionValue::Text, .valueName = "VISUAL",
     .usage = "Halvarn picks its own OpenGL visual"},
    {.option = "pair", .usage = "each saver draws its own window anyway"},
    {.option = "window", .usage = "Halvarn draws only into the host's window"},
    {.option = "mono", .usage = "Halvarn draws in colour only"},
};

// The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values, which
// it does not accept.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Digits only (no sign, no white space), within 32 bits.
std::optional<std::int32_t> WholeNumber(std::string_view text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  // Checking for a leading digit rejects "", "+5", "-5" and " 5" before from_chars runs, since
  // from_chars would itself accept a leading minus.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars reports an error for text beyond 32 bits such as "3000000000". A stop short of the
  // end means trailing text, as in "12a". Either way the result is none.
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

// "a, b, c or d".
std::string Listed(std::span<const char* const> items) {
  std::string listed;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The separator before the last item is " or " and before the others ", ". So {"a","b","c"}
    // gives "a, b or c", and a single item gives just that item.
    if (i > 0) listed += i + 1 == items.size() ? " or " : ", ";
    listed += items[i];
  }
  return listed;
}

}  // namespace

// The span covers the whole static array, so it stays valid for the life of the program.
std::span<const SettingRow> SettingsTable() { return kRows; }

const SettingRow* FindHostOption(std::string_view name) {
  // The match is exact and case-sensitive, so "Root" finds nothing.
  const auto found = std::ranges::find_if(kRows, [name](const SettingRow& row) { return name == row.option; });
  // Rows without an option have option "", such as the "path" row. An empty name would match the
  // first of them, so it is answered with nullptr instead.
  return name.empty() || found == std::end(kRows) ? nullptr : found;
}

std::optional<std::string> CheckedOptionValue(const SettingRow& row, std::string_view value) {
  switch (row.value) {
    case OptionValue::Words: {
      const std::string upper = Upper(value);
      // Both sides are upper-cased, so any spelling of a listed word matches. The value returned
      // is the caller's text upper-cased, which equals the word's upper form.
      const bool listed = std::ranges::any_of(row.words, [&upper](const char* word) { return Upper(word) == upper; });
      return listed ? std::optional(upper) : std::nullopt;
    }
    case OptionValue::Number: {
      const auto number = WholeNumber(value);
      // For changespeed, "150" gives none because it is above 100, and "40" gives "40".
      // Re-rendering from the number turns "007" into "7".
      if (!number || *number < row.low || *number > row.high) return std::nullopt;
      return std::to_string(*number);
    }
    case OptionValue::TextureEdge: {
      const auto edge = WholeNumber(value);
      // SupportedTextureSize returns the edge only when it is supported, so comparing with the
      // input keeps supported edges only. 256 passes, while 300 maps to 128 and is refused.
      if (!edge || SupportedTextureSize(*edge) != *edge) return std::nullopt;
      return std::to_string(*edge);
    }
    case OptionValue::Text:
      // Any text is returned as given, with no change of case.
      return std::string(value);
    // A flag row takes no value, so a value given to a flag yields none.
    case OptionValue::None:
      break;
  }
  return std::nullopt;
}

std::string ExpectedOptionValue(const SettingRow& row) {
  if (row.value == OptionValue::Number) {
    // The delay row gives "0 to 60000000 microseconds", since its unit begins with a space. The
    // speed rows give "0 to 100".
    return std::to_string(row.low) + " to " + std::to_string(row.high) + row.unit;
  }
  // A Text or None row has no words, so the list is empty for it.
  std::string expected = Listed(row.words);
  if (row.value == OptionValue::TextureEdge) {
    // The smaller edges the generator takes too, though no control offers them.
    const std::int32_t firstOffered = ReadDecimal(row.words.front());
    std::string smaller;
    for (std::int32_t edge = kMinTextureSize; edge < firstOffered; edge *= 2) {
      smaller += (smaller.empty() ? "" : ", ") + std::to_string(edge);
    }
    if (!smaller.empty()) expected += " (or " + smaller + ")";
  }
  return expected;
}

// The integer rows' defaults are "50", so both speeds fall back to 50. The delay row's default is
// "30000".
std::int32_t DefaultNumber(const SettingRow& row) { return ReadDecimal(row.defaultText); }

}  // namespace halvarn
