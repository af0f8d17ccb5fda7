// The saver under test as a host starts it: a child process with the host's arguments and
// environment, its standard error kept for the test's messages.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace halvarn::test {

// The file of this build's executables and data (HALVARN_BIN_DIR, else the current folder).
std::string Executable(const std::string& name);

// A wait status in words, as "exit status 1" or "killed by Killed"; nullopt is "still running".
std::string Describe(const std::optional<int>& status);

// A folder of its own under /tmp, removed with everything in it at the end.
class TemporaryDir {
 public:
  TemporaryDir();
  ~TemporaryDir();
  TemporaryDir(const TemporaryDir&) = delete;
  TemporaryDir& operator=(const TemporaryDir&) = delete;
  const std::string& Path() const { return path_; }  // empty when it could not be made

 private:
  std::string path_;
};

// Where the saver reads its stored settings.
enum class SettingsFolder {
  Inherited,  // the test's own XDG_CONFIG_HOME
  OwnEmpty,   // an empty folder of its own: nothing the user stored changes what it does
};

class SaverProcess {
 public:
  // args follow the program's own path. environment: NAME=value entries laid over the
  // test's own environment, from which XSCREENSAVER_WINDOW is never passed on (a host hands
  // it only to the saver it starts); an entry here wins over the settings folder too.
  SaverProcess(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& environment = {},
               SettingsFolder settings = SettingsFolder::Inherited);
  ~SaverProcess();  // kills what is still running
  SaverProcess(const SaverProcess&) = delete;
  SaverProcess& operator=(const SaverProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  bool Running();
  void Signal(int signal);
  // The wait status once the process has ended within the limit, nullopt otherwise.
  std::optional<int> WaitExit(std::chrono::milliseconds limit);
  // True when the process ended by exiting (not by a signal) within the limit.
  bool WaitForExit(std::chrono::milliseconds limit);
  // The status it exited with; -1 while it runs or when a signal ended it.
  int ExitCode() const;
  std::string ErrorOutput() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string errorFile_;
  std::optional<TemporaryDir> settingsDir_;
};

// Polls condition every 20 ms until it holds or the limit passes; returns its last value.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

}  // namespace halvarn::test
