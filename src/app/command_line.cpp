// Parsing the screen-saver command line into a run mode.
#include "app/command_line.h"

#include <cctype>
#include <cstring>

#include "settings/decimal_text.h"

namespace halvarn {

bool MatchSwitch(const char* arg, char letter) {
  if (!arg) return false;
  if (*arg == '-' || *arg == '/') ++arg;
  return arg[0] != '\0' && arg[1] == '\0' &&
         std::tolower(static_cast<unsigned char>(arg[0])) == std::tolower(static_cast<unsigned char>(letter));
}

namespace {
// A window handle as the command line carries it: a 32-bit value read as a decimal integer.
std::uint32_t ReadWindow(const char* text) {
  return text ? static_cast<std::uint32_t>(ReadDecimal(text)) : 0u;
}
}  // namespace

SaverCommand ParseCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) return {RunMode::Setup, 0};
  const char* first = argv[1] ? argv[1] : "";
  if (MatchSwitch(first, 'c')) return {RunMode::Setup, 0};
  if (MatchSwitch(first, 'p')) return {RunMode::Preview, ReadWindow(argc > 2 ? argv[2] : nullptr)};
  if (MatchSwitch(first, 's')) return {RunMode::Saver, 0};
  // The /c:handle form: any first character, then 'c', one skipped character, then the handle.
  const std::size_t length = std::strlen(first);
  if (length >= 2 && (first[1] == 'c' || first[1] == 'C')) {
    return {RunMode::Setup, length >= 4 ? ReadWindow(first + 3) : 0u};
  }
  return {RunMode::None, 0};
}

}  // namespace halvarn
