// Qt's start in each form of the executable: the saver's own forms load no input method, whatever the session names; the setup dialog keeps the session's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/saver_process.h"
#include "support/stand_in_host.h"

namespace halvarn::test {
namespace {

// Software OpenGL on a busy machine: the window may take several seconds.
constexpr std::chrono::seconds kShowLimit{60};

// Whether one of Qt's input method plugins is loaded into the process.
bool InputMethodLoaded(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("/platforminputcontexts/") != std::string::npos) return true;
  }
  return false;
}

TEST(SaverFormStart, OnlyTheSetupDialogLoadsAnInputMethod) {
  // No session bus: libdbus would otherwise try to start one for the display.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/halvarn-no-session-bus", 1);
  unsetenv("QT_IM_MODULE");
  HostDisplay display;
  ASSERT_TRUE(display.Connected());
  struct Case {
    const char* name;
    bool inHost;  // drawn into a host's window, whose id follows the arguments
    std::vector<std::string> args;
    std::vector<std::string> environment;
    bool inputMethod;
  };
  const Case cases[] = {
      {"the setup dialog", false, {}, {}, true},
      {"/s", false, {"/s"}, {}, false},
      {"/s where the session names one", false, {"/s"}, {"QT_IM_MODULE=compose"}, false},
      {"/p ID", true, {"/p"}, {}, false},
      {"the host mode", true, {"--window-id"}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const xcb_window_t host = c.inHost ? display.CreateHost(0, 0, 320, 240) : 0;
    std::vector<std::string> args = c.args;
    if (host) args.push_back(args[0] == "/p" ? Decimal(host) : Hex(host));
    auto saver = std::make_unique<SaverProcess>(Executable("halvarn"), args, c.environment, SettingsFolder::OwnEmpty);
    ASSERT_TRUE(saver->Started());
    // Qt has chosen its input method before it makes any window.
    ASSERT_TRUE(WaitUntil(
        [&] { return host ? !display.Children(host).empty() : !display.MappedTopLevels().empty(); }, kShowLimit))
        << "no window\n"
        << saver->ErrorOutput();
    EXPECT_EQ(InputMethodLoaded(saver->Pid()), c.inputMethod);
    saver.reset();
    if (host) display.DestroyHost(host);
    // The next form's window is told apart by being the only one.
    ASSERT_TRUE(WaitUntil([&] { return display.MappedTopLevels().empty(); }, kShowLimit));
  }
}

}  // namespace
}  // namespace halvarn::test
