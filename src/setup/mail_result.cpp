// Mapping the mail tool's exit status onto mail result codes.
#include "setup/mail_result.h"

namespace halvarn {

std::uint32_t MailResultFromExitStatus(std::optional<int> exitStatus) {
  if (!exitStatus) return kMailFailure;
  switch (*exitStatus) {
    case 0: return kMailSuccess;
    case kMailToolCancelledStatus: return kMailUserAbort;
    case kMailToolLogonFailedStatus: return kMailLoginFailure;
    default: return kMailFailure;
  }
}

}  // namespace halvarn
