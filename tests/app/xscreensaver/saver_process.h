// The saver as a host starts it: a child process with the host's arguments and environment,
// its standard error kept for the test's messages.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace halvarn::test {

class SaverProcess {
 public:
  // args follow the program's own path; windowVariable is the XSCREENSAVER_WINDOW to hand
  // over, nullopt to leave it unset.
  SaverProcess(const std::string& program, const std::vector<std::string>& args,
               const std::optional<std::string>& windowVariable);
  ~SaverProcess();  // kills what is still running
  SaverProcess(const SaverProcess&) = delete;
  SaverProcess& operator=(const SaverProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  bool Running();
  void Signal(int signal);
  // The wait status once the process has ended within the limit, nullopt otherwise.
  std::optional<int> WaitExit(std::chrono::milliseconds limit);
  std::string ErrorOutput() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string errorFile_;
};

// Polls condition every 20 ms until it holds or the limit passes; returns its last value.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

}  // namespace halvarn::test
