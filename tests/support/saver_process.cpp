// Starting, signalling and reaping the saver under test.
#include "support/saver_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

// The process environment, copied for the child by ChildEnvironment.
extern char** environ;

namespace halvarn::test {

namespace {

// The part before the first '='; an entry with no '=' is its own name.
std::string Name(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The test's environment without XSCREENSAVER_WINDOW, with the entries laid over it in order.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& entries) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    // The prefix is 20 characters and includes '=', so a variable whose name merely begins with
    // this one is kept.
    if (std::strncmp(*entry, "XSCREENSAVER_WINDOW=", 20) != 0) environment.emplace_back(*entry);
  }
  for (const std::string& entry : entries) {
    // Removing every entry of the same name makes the later one win, both over the test's
    // environment and over earlier entries.
    std::erase_if(environment, [&](const std::string& old) { return Name(old) == Name(entry); });
    environment.push_back(entry);
  }
  return environment;
}

}  // namespace

// Without HALVARN_BIN_DIR, the program is looked up in the current directory.
std::string Executable(const std::string& name) {
  const char* dir = std::getenv("HALVARN_BIN_DIR");
  return std::string(dir ? dir : ".") + "/" + name;
}

// status is a waitpid status; nullopt means the process has not been reaped yet.
std::string Describe(const std::optional<int>& status) {
  if (!status) return "still running";
  if (WIFEXITED(*status)) return "exit status " + std::to_string(WEXITSTATUS(*status));
  if (WIFSIGNALED(*status)) return std::string("killed by ") + strsignal(WTERMSIG(*status));
  return "status " + std::to_string(*status);
}

TemporaryDir::TemporaryDir() {
  char dirTemplate[] = "/tmp/halvarn-test-XXXXXX";
  // On failure path_ stays empty, so the destructor removes nothing.
  if (mkdtemp(dirTemplate)) path_ = dirTemplate;
}

TemporaryDir::~TemporaryDir() {
  std::error_code ignored;  // a destructor must not throw; what is left stays in /tmp
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

SaverProcess::SaverProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& environmentEntries, SettingsFolder settings) {
  char errorTemplate[] = "/tmp/halvarn-saver-stderr-XXXXXX";
  const int errorFd = mkstemp(errorTemplate);
  // Without an error file nothing is started.
  if (errorFd < 0) return;
  errorFile_ = errorTemplate;

  std::vector<std::string> entries;
  // XDG_CONFIG_HOME goes first, so the caller's own entries can still override it.
  if (settings == SettingsFolder::OwnEmpty) {
    settingsDir_.emplace();
    entries.push_back("XDG_CONFIG_HOME=" + settingsDir_->Path());
  }
  entries.insert(entries.end(), environmentEntries.begin(), environmentEntries.end());
  std::vector<std::string> environment = ChildEnvironment(entries);
  std::vector<char*> envp;
  // The pointers point into environment's strings, which outlive the posix_spawn call below.
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::vector<std::string> arguments{program};
  arguments.insert(arguments.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // stdin reads /dev/null, so the saver never waits on the test's terminal.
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
  // pid_ = -1 makes Running false, so nothing is signalled or reaped.
  if (posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copy of the descriptor.
  close(errorFd);
}

SaverProcess::~SaverProcess() {
  // A saver still running is killed and reaped, so no zombie is left.
  if (Running()) {
    kill(pid_, SIGKILL);
    WaitExit(std::chrono::seconds(5));
  }
  if (errorFile_.empty()) return;
  // Passed on, so that the log of a failed test shows what the saver said.
  const std::string errorOutput = ErrorOutput();
  if (!errorOutput.empty()) std::cerr << "[saver " << pid_ << " standard error]\n" << errorOutput;
  unlink(errorFile_.c_str());
}

bool SaverProcess::Running() {
  // Once reaped, the status is kept and waitpid is not called again for a pid that may already be
  // reused.
  if (pid_ <= 0 || status_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  return !status_;
}

void SaverProcess::Signal(int signal) {
  // Only a process not yet reaped is signalled.
  if (Running()) kill(pid_, signal);
}

std::optional<int> SaverProcess::WaitExit(std::chrono::milliseconds limit) {
  // Returns nullopt if it still runs when the limit passes.
  WaitUntil([this] { return !Running(); }, limit);
  return status_;
}

bool SaverProcess::WaitForExit(std::chrono::milliseconds limit) {
  const std::optional<int> status = WaitExit(limit);
  // A process ended by a signal counts as not exited.
  return status && WIFEXITED(*status);
}

// -1 both while it runs and when a signal ended it.
int SaverProcess::ExitCode() const { return status_ && WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1; }

std::string SaverProcess::ErrorOutput() const {
  std::ifstream file(errorFile_);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    // The last check at the deadline counts a condition that became true during the final sleep.
    if (std::chrono::steady_clock::now() >= end) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace halvarn::test
