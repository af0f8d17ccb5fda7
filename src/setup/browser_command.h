// The web-page fallback's command: the default browser's Exec line, its placeholder cut off,
// with the address added as one more argument.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvarn {

// The composed command line's buffer, terminator included.
inline constexpr std::size_t kBrowserCommandChars = 520;

// The Exec line cut before its address placeholder, one of the field codes %u, %U, %f, %F:
// at the opening quote of the first placeholder that stands in double quotes, else at the
// first bare one; the whole line when it has none. Everything after the cut is dropped.
std::string CutPlaceholder(std::string_view execLine);

// An Exec line split into program and arguments by the desktop-entry quoting rules:
// arguments separated by blanks; inside double quotes a backslash escapes ", `, $ and \.
// None for an unclosed quote or a line without a program.
std::optional<std::vector<std::string>> SplitExecLine(std::string_view execLine);

// The program and arguments that open the address: the cut line, then the address as one
// argument of its own, never re-split. None when the cut line, a space and the address do
// not fit the command buffer, or when the cut line does not split.
std::optional<std::vector<std::string>> BrowserCommand(std::string_view execLine, std::string_view address);

// The Exec value of a desktop entry's [Desktop Entry] group, with the value escapes \s, \n,
// \t, \r and \\ resolved. None when the group has no Exec key.
std::optional<std::string> DesktopEntryExec(std::string_view fileText);

}  // namespace halvarn
