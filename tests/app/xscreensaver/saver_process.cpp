// Starting, signalling and reaping the saver under test.
#include "app/xscreensaver/saver_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// Declared here because the constructor copies this process's own environment for the child.
extern char** environ;

namespace halvarn::test {

// If the temporary file can't be made, the constructor returns with pid_ still -1, so Started() is
// false and errorFile_ stays empty.
SaverProcess::SaverProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::optional<std::string>& windowVariable) {
  char errorTemplate[] = "/tmp/halvarn-saver-stderr-XXXXXX";
  const int errorFd = mkstemp(errorTemplate);
  if (errorFd < 0) return;
  errorFile_ = errorTemplate;

  // Any inherited XSCREENSAVER_WINDOW is dropped (20 is the length of its "XSCREENSAVER_WINDOW="
  // prefix), so nullopt really leaves it unset.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    if (std::strncmp(*entry, "XSCREENSAVER_WINDOW=", 20) != 0) environment.emplace_back(*entry);
  }
  if (windowVariable) environment.push_back("XSCREENSAVER_WINDOW=" + *windowVariable);
  // These pointers point into the strings in environment, which must stay alive until posix_spawn
  // returns.
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // The program's own path becomes argv[0], ahead of args.
  std::vector<std::string> arguments{program};
  arguments.insert(arguments.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input comes from /dev/null and standard error goes to the temporary file; standard
  // output is inherited.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
  // Every signal's default action and none blocked, as a host starts it, whatever this test
  // inherited: a signal that is ignored when it comes, before the saver's main can restore the
  // default, is lost (a shell ignores SIGINT in its background jobs).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  if (posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // This closes only the parent's descriptor; the child keeps its duplicate on standard error.
  close(errorFd);
}

// The child is killed and reaped so it outlives no test, and the temporary file is removed.
SaverProcess::~SaverProcess() {
  if (Running()) {
    kill(pid_, SIGKILL);
    WaitExit(std::chrono::seconds(5));
  }
  if (!errorFile_.empty()) unlink(errorFile_.c_str());
}

// Once reaped, the wait status is cached and waitpid is not called again; WNOHANG returns 0 while
// the child lives.
bool SaverProcess::Running() {
  if (pid_ <= 0 || status_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  return !status_;
}

void SaverProcess::Signal(int signal) {
  if (Running()) kill(pid_, signal);
}

// status_ stays nullopt if the child is still running at the limit.
std::optional<int> SaverProcess::WaitExit(std::chrono::milliseconds limit) {
  WaitUntil([this] { return !Running(); }, limit);
  return status_;
}

// The file is read afresh on each call, so it holds everything written so far.
std::string SaverProcess::ErrorOutput() const {
  std::ifstream file(errorFile_);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The condition is checked once more at the deadline: with a limit of 0 and a false condition it
// is called twice and false is returned.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace halvarn::test
