// Building the web-page fallback's argument list from a desktop entry.
#include "setup/browser_command.h"

#include <algorithm>
#include <array>

namespace halvarn {

namespace {

// The four field codes CutPlaceholder looks for; their order does not matter, because
// FindPlaceholder keeps the smallest position found over all of them.
constexpr std::array<std::string_view, 4> kPlaceholders{"%u", "%U", "%f", "%F"};

// The first position where any placeholder stands, wrapped in the given text on both sides.
std::size_t FindPlaceholder(std::string_view line, std::string_view wrap) {
  // npos is the largest size_t, so min keeps the earliest match and the result stays npos only
  // when no code matched.
  std::size_t first = std::string_view::npos;
  for (const std::string_view code : kPlaceholders) {
    // An empty wrap searches for the bare code; a quote wrap needs the quotes to hold the code
    // alone, so "%u" in double quotes matches but "x%u" in double quotes does not.
    const std::string pattern = std::string(wrap) + std::string(code) + std::string(wrap);
    first = std::min(first, line.find(pattern));
  }
  return first;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A backslash at the very end is kept as it is. An escape it does not know keeps both characters,
// so \x stays \x.
std::string UnescapeValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    // The ++i consumes the escaped character. For example, \\s becomes a backslash followed by a
    // literal s, not a space.
    switch (const char next = value[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: out += '\\'; out += next; break;
    }
  }
  return out;
}

}  // namespace

std::string CutPlaceholder(std::string_view execLine) {
  // The quoted form is searched first so the cut drops the opening quote too. For browser "%u", a
  // bare search would cut after that quote, and the leftover browser " would fail SplitExecLine as
  // an unclosed quote.
  std::size_t cut = FindPlaceholder(execLine, "\"");
  if (cut == std::string_view::npos) cut = FindPlaceholder(execLine, "");
  // substr with npos keeps the whole line when there is no placeholder.
  return std::string(execLine.substr(0, cut));
}

std::optional<std::vector<std::string>> SplitExecLine(std::string_view execLine) {
  std::vector<std::string> arguments;
  std::string current;
  // This tracks whether an argument has begun, so an empty quoted pair still yields an empty
  // argument: a "" b gives a, the empty string and b.
  bool inArgument = false;
  bool quoted = false;
  for (std::size_t i = 0; i < execLine.size(); ++i) {
    const char c = execLine[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < execLine.size() &&
                 std::string_view("\"`$\\").find(execLine[i + 1]) != std::string_view::npos) {
        // Only these four characters are escaped. Any other backslash inside quotes, and every
        // backslash outside them, is kept literally.
        current += execLine[++i];
      } else {
        current += c;
      }
    } else if (IsBlank(c)) {
      // A run of blanks ends at most one argument, since nothing is pushed while no argument has
      // begun.
      if (inArgument) arguments.push_back(std::move(current));
      current.clear();
      inArgument = false;
    } else {
      inArgument = true;
      // A quote in mid-word joins the quoted part to it: a"b c" gives the single argument ab c.
      if (c == '"') quoted = true;
      else current += c;
    }
  }
  if (quoted) return std::nullopt;
  if (inArgument) arguments.push_back(std::move(current));
  // A line that is empty or only blanks has no program.
  if (arguments.empty()) return std::nullopt;
  return arguments;
}

std::optional<std::vector<std::string>> BrowserCommand(std::string_view execLine, std::string_view address) {
  const std::string cut = CutPlaceholder(execLine);
  // The cut line, a space, the address and the terminator.
  if (cut.size() + 1 + address.size() + 1 > kBrowserCommandChars) return std::nullopt;
  auto arguments = SplitExecLine(cut);
  // The address goes in unsplit, so blanks inside it stay within one argument.
  if (arguments) arguments->emplace_back(address);
  return arguments;
}

std::optional<std::string> DesktopEntryExec(std::string_view fileText) {
  bool inEntryGroup = false;
  while (!fileText.empty()) {
    // A last line without a newline runs to the end of the text.
    const std::size_t end = std::min(fileText.find('\n'), fileText.size());
    std::string_view line = fileText.substr(0, end);
    // Without a newline, end + 1 exceeds the size; min consumes the rest so the loop ends.
    fileText.remove_prefix(std::min(end + 1, fileText.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with('[')) {
      // Any other header turns the group off again. The header must match exactly, with no blanks
      // around it.
      inEntryGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntryGroup) continue;
    const std::size_t equals = line.find('=');
    // The key is trimmed, so "Exec =" matches, but localized forms such as Exec[xx] do not. The
    // first Exec in the group wins.
    if (equals == std::string_view::npos || TrimBlanks(line.substr(0, equals)) != "Exec") continue;
    return UnescapeValue(TrimBlanks(line.substr(equals + 1)));
  }
  return std::nullopt;
}

}  // namespace halvarn
