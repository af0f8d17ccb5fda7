// Result codes of sending the support mail, and how the mail tool's exit status maps onto them.
#pragma once
#include <cstdint>
#include <optional>

namespace halvarn {

inline constexpr std::uint32_t kMailSuccess = 0;
inline constexpr std::uint32_t kMailUserAbort = 1;
inline constexpr std::uint32_t kMailFailure = 2;
inline constexpr std::uint32_t kMailLoginFailure = 3;

// xdg-email itself reports neither a cancelled mail nor a failed logon (it exits 0 on
// success and 1 to 5 for its own failures). A mail tool in its place tells them apart with
// the conventional statuses of an interrupted program (128 + SIGINT) and of a refused
// permission (sysexits' EX_NOPERM).
inline constexpr int kMailToolCancelledStatus = 130;
inline constexpr int kMailToolLogonFailedStatus = 77;

// The exit status of a mail tool that ran to its end; no status when it could not be
// started or died from a signal, which counts as a failure.
std::uint32_t MailResultFromExitStatus(std::optional<int> exitStatus);

}  // namespace halvarn
