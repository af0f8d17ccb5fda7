// The string table: the system's numbered user-visible texts.
#pragma once

namespace halvarn::res {

inline constexpr int kAppTitle = 57344;           // "Halvarn"
inline constexpr int kNoAccelerator = 103;
inline constexpr int kNoAlphaTextureFormat = 104;
inline constexpr int kParseInt = 61712;
inline constexpr int kParseIntRange = 61714;      // with %1 and %2 placeholders
inline constexpr int kMailLoadFailed = 61840;
inline constexpr int kMailInvalid = 61841;
inline constexpr int kMailSendFailed = 61842;
inline constexpr int kHelpNotOpened = 61850;     // with a %1 placeholder: the help's path

// The text with that number, or an empty text for an unknown number.
const char* LoadString(int id);

}  // namespace halvarn::res
