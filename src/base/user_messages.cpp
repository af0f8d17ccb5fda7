// The installed user-message channel, standard error by default.
#include "base/user_messages.h"

#include <cstdio>
#include <cstdlib>

#include "base/exit_skips_destructors.h"

namespace halvarn {

namespace {
class StandardErrorMessages : public UserMessages {
 public:
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "Halvarn: %s\n", text.c_str()); }
};

StandardErrorMessages standardError;
// Starts at the standard-error channel, so messages shown before any SetUserMessages still reach
// standard error.
UserMessages* current = &standardError;
}  // namespace

void UserMessages::EndProcess(int exitCode) {
  // Records the exit status first, then flushes every open C output stream (fflush with null)
  // before std::exit ends the process.
  DeclareExitStatus(exitCode);
  std::fflush(nullptr);
  std::exit(exitCode);
}

// A null channel reinstalls standard error rather than leaving current null.
void SetUserMessages(UserMessages* messages) { current = messages ? messages : &standardError; }
UserMessages& CurrentUserMessages() { return *current; }
void ShowUserMessage(const std::string& text) { current->ShowMessage(text); }
void EndProcess(int exitCode) { current->EndProcess(exitCode); }
void DismissUserMessages() { current->DismissMessages(); }

}  // namespace halvarn
