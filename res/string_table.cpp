// The string table's texts, keyed by their numbers.
#include "res/string_table.h"

namespace halvarn::res {

// Each text is a string literal, so the pointer stays valid for the whole run. An unknown number
// gives an empty text, never null. The %1 and %2 placeholders come back as they stand for the
// caller to fill.
const char* LoadString(int id) {
  switch (id) {
    case kAppTitle: return "Halvarn";
    case kNoAccelerator: return "Can't find hardware 3d accelerator. Exiting.";
    case kNoAlphaTextureFormat: return "Can't find available alpha texture format.\n\nExiting";
    case kParseInt: return "Please enter an integer.";
    case kParseIntRange: return "Please enter an integer between %1 and %2.";
    case kMailLoadFailed: return "Unable to load mail system support.";
    case kMailInvalid: return "Mail system DLL is invalid.";
    case kMailSendFailed: return "Send Mail failed to send message.";
    case kHelpNotOpened: return "No web browser or help viewer is set up to open the help.\n\nThe help is in %1";
    default: return "";
  }
}

}  // namespace halvarn::res
