// The ends that come from the display in every mode: an X server that goes away, one the saver
// cannot draw on, and a host window that goes while a message box is open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/saver_process.h"
#include "support/stand_in_host.h"

extern char** environ;

namespace halvarn::test {
namespace {

using std::chrono::seconds;

// Software OpenGL on a busy machine: setting up the scene may take several seconds.
constexpr seconds kDrawLimit{60};
constexpr seconds kEndLimit{20};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// An Xvfb of the test's own at a colour depth, so that killing it disturbs no other test;
// DISPLAY names it while it lives.
class OwnXServer {
 public:
  explicit OwnXServer(int depth) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    const std::string screen = "640x480x" + std::to_string(depth);
    const std::string fd = std::to_string(pipeFds[1]);
    std::vector<std::string> arguments{"Xvfb",        "-displayfd", fd,          "-screen", "0",
                                       screen,        "+extension", "GLX",       "-nolisten", "tcp",
                                       "-noreset"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    // -displayfd: the server picks a free number itself and writes it once it takes clients.
    std::string number;
    char c;
    while (pid_ > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeFds[0]);
    if (!number.empty()) {
      display_ = ":" + number;
      setenv("DISPLAY", display_.c_str(), 1);
    }
  }
  ~OwnXServer() { Kill(); }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  bool Ready() const { return !display_.empty(); }

  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The environment the saver runs in here; a mode may ask Qt for another platform.
class DisplayEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XAUTHORITY");  // the test's servers take any local client
    // No session bus: libdbus would otherwise try to start one for the display.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/halvarn-no-session-bus", 1);
    // A session's own: without it Qt writes a warning line of its own to standard error.
    setenv("XDG_RUNTIME_DIR", runtimeDir_.Path().c_str(), 1);
  }

 private:
  TemporaryDir runtimeDir_;
};

// A way to start the saver, and what shows that it has put something on the screen.
struct Mode {
  std::string name;
  bool needsHost;
  std::function<std::unique_ptr<SaverProcess>(HostDisplay& display, xcb_window_t host, const std::string& outDir)>
      start;
  std::function<bool(HostDisplay& display, xcb_window_t host, const std::string& outDir)> shown;
};

std::unique_ptr<SaverProcess> Saver(const std::vector<std::string>& args) {
  return std::make_unique<SaverProcess>(Executable("halvarn"), args);
}

// The preview draws only while its host is the active window, as a window manager says.
void MakeActive(HostDisplay& display, xcb_window_t window) {
  xcb_connection_t* connection = display.Connection();
  static constexpr char kName[] = "_NET_ACTIVE_WINDOW";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
  if (!atom) return;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root,
                      atom->atom, XCB_ATOM_WINDOW, 32, 1, &window);
  free(atom);
  xcb_flush(connection);
}

bool ShowsSky(HostDisplay& display, xcb_window_t window) {
  const auto [width, height] = display.Size(window);
  return display.IsMapped(window) && display.ShowsSky(window, 0, 0, width, height);
}

bool TopLevelShowsSky(HostDisplay& display) {
  for (const xcb_window_t window : display.MappedTopLevels()) {
    if (ShowsSky(display, window)) return true;
  }
  return false;
}

// The dialog's preview, its one native child window, draws.
bool DialogPreviewShowsSky(HostDisplay& display) {
  for (const xcb_window_t dialog : display.MappedTopLevels()) {
    for (const xcb_window_t child : display.Children(dialog)) {
      if (ShowsSky(display, child)) return true;
    }
  }
  return false;
}

std::vector<Mode> Modes() {
  return {
      {"/s", false, [](HostDisplay&, xcb_window_t, const std::string&) { return Saver({"/s"}); },
       [](HostDisplay& display, xcb_window_t, const std::string&) { return TopLevelShowsSky(display); }},
      {"/p ID", true,
       [](HostDisplay& display, xcb_window_t host, const std::string&) {
         MakeActive(display, host);
         return Saver({"/p", Decimal(host)});
       },
       [](HostDisplay& display, xcb_window_t host, const std::string&) { return display.ViewDrawn(host); }},
      {"host mode", true,
       [](HostDisplay&, xcb_window_t host, const std::string&) { return Saver({"--window-id", Hex(host)}); },
       [](HostDisplay& display, xcb_window_t host, const std::string&) { return display.ViewDrawn(host); }},
      {"dialog", false, [](HostDisplay&, xcb_window_t, const std::string&) { return Saver({}); },
       [](HostDisplay& display, xcb_window_t, const std::string&) { return DialogPreviewShowsSky(display); }},
      {"halvarn-render", false,
       [](HostDisplay&, xcb_window_t, const std::string& outDir) {
         // Its own platform, offscreen, as it runs outside the tests.
         unsetenv("QT_QPA_PLATFORM");
         auto render = std::make_unique<SaverProcess>(
             Executable("halvarn-render"),
             std::vector<std::string>{"--size", "64x48", "--frames", "100000000", "--save", "1", "--out", outDir});
         setenv("QT_QPA_PLATFORM", "xcb", 1);
         return render;
       },
       [](HostDisplay&, xcb_window_t, const std::string& outDir) {
         return std::filesystem::exists(outDir + "/frame-00001.png");
       }},
  };
}


// The X server goes (a logout, a crash) while the saver draws: Qt or Xlib ends the process
// from inside the event loop, which must end with status 1, never by a signal from the
// exit-time destructors.
TEST_F(DisplayEndTest, TheXServerGoingEndsEveryModeWithStatusOne) {
  for (const Mode& mode : Modes()) {
    SCOPED_TRACE(mode.name);
    OwnXServer server(24);
    ASSERT_TRUE(server.Ready()) << "Xvfb did not start";
    const TemporaryDir outDir;
    std::optional<HostDisplay> display(std::in_place);
    ASSERT_TRUE(display->Connected());
    const xcb_window_t host = mode.needsHost ? display->CreateHost(0, 0, 320, 240) : 0;
    const std::unique_ptr<SaverProcess> saver = mode.start(*display, host, outDir.Path());
    ASSERT_TRUE(saver->Started());
    ASSERT_TRUE(WaitUntil([&] { return mode.shown(*display, host, outDir.Path()); }, kDrawLimit))
        << "nothing drawn\n"
        << saver->ErrorOutput();
    // The test's connection stays open until the server is gone: closing it first would
    // destroy the host window it made, which the saver rightly takes as its host's end (0).
    // Killed outright, the server tells no client anything more: each sees its connection break.
    server.Kill();
    display.reset();
    const std::optional<int> status = saver->WaitExit(kEndLimit);
    const std::string errorOutput = saver->ErrorOutput();
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << Describe(status) << "\n" << errorOutput;
    EXPECT_EQ(Lines(errorOutput).size(), 1u) << "one reason line\n" << errorOutput;
  }
}

// Counts the windows other clients map from now on: on the screen and inside a host.
class MapWatch {
 public:
  MapWatch(HostDisplay& display, xcb_window_t host) : display_(display), host_(host) {
    xcb_connection_t* connection = display.Connection();
    const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root,
                                 XCB_CW_EVENT_MASK, &rootMask);
    if (host) {
      const std::uint32_t hostMask =
          XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
      xcb_change_window_attributes(connection, host, XCB_CW_EVENT_MASK, &hostMask);
    }
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }

  int MapsSeen() {
    xcb_connection_t* connection = display_.Connection();
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
          reinterpret_cast<const xcb_map_notify_event_t*>(event)->window != host_) {
        ++maps_;
      }
      free(event);
    }
    return maps_;
  }

 private:
  HostDisplay& display_;
  xcb_window_t host_;
  int maps_ = 0;
};

// 8 bits of PseudoColor: Qt would paint the dialog into it and crash, and the saver's window
// would stay black.
TEST_F(DisplayEndTest, AScreenOfEightBitsEndsEveryModeWithAReasonBeforeAnyWindow) {
  for (const Mode& mode : Modes()) {
    SCOPED_TRACE(mode.name);
    OwnXServer server(8);
    ASSERT_TRUE(server.Ready()) << "Xvfb did not start";
    const TemporaryDir outDir;
    HostDisplay display;
    ASSERT_TRUE(display.Connected());
    const xcb_window_t host = mode.needsHost ? display.CreateHost(0, 0, 320, 240) : 0;
    MapWatch maps(display, host);
    const std::unique_ptr<SaverProcess> saver = mode.start(display, host, outDir.Path());
    ASSERT_TRUE(saver->Started());
    const std::optional<int> status = saver->WaitExit(kEndLimit);
    const std::string errorOutput = saver->ErrorOutput();
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << Describe(status) << "\n" << errorOutput;
    const std::vector<std::string> lines = Lines(errorOutput);
    ASSERT_EQ(lines.size(), 1u) << errorOutput;
    EXPECT_NE(lines[0].find("8 bits per pixel in PseudoColor, and the saver needs 16 or more in TrueColor"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(maps.MapsSeen(), 0) << "a window appeared";
  }
}

// A settings file of the test's own that points the saver at a data directory without its
// pictures, so that its scene fails with a message.
class PicturesMissing {
 public:
  PicturesMissing() {
    std::filesystem::create_directories(dir_.Path() + "/Trivolt");
    std::ofstream(dir_.Path() + "/Trivolt/Halvarn.conf") << "[config]\npath=" << dir_.Path() << "/\n";
    setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
  }
  ~PicturesMissing() { unsetenv("XDG_CONFIG_HOME"); }
  PicturesMissing(const PicturesMissing&) = delete;
  PicturesMissing& operator=(const PicturesMissing&) = delete;

 private:
  TemporaryDir dir_;
};

// The preview's box about a picture that failed closes with the host window, and the process
// ends as it does without one; the host mode shows no box, only the line.
TEST_F(DisplayEndTest, AMessageOpenWhenTheHostWindowGoesEndsWithIt) {
  struct Case {
    std::string name;
    std::function<std::unique_ptr<SaverProcess>(xcb_window_t host)> start;
    std::function<bool(HostDisplay& display, SaverProcess& saver)> messageShown;
  };
  const std::vector<Case> cases = {
      {"/p ID", [](xcb_window_t host) { return Saver({"/p", Decimal(host)}); },
       // The box: a window besides the host.
       [](HostDisplay& display, SaverProcess&) { return display.MappedTopLevels().size() == 2; }},
      {"host mode", [](xcb_window_t host) { return Saver({"--window-id", Hex(host)}); },
       [](HostDisplay&, SaverProcess& saver) {
         return saver.ErrorOutput().find("Can't load") != std::string::npos;
       }},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    OwnXServer server(24);
    ASSERT_TRUE(server.Ready()) << "Xvfb did not start";
    const PicturesMissing settings;
    HostDisplay display;
    ASSERT_TRUE(display.Connected());
    const xcb_window_t host = display.CreateHost(0, 0, 320, 240);
    const std::unique_ptr<SaverProcess> saver = testCase.start(host);
    ASSERT_TRUE(WaitUntil([&] { return testCase.messageShown(display, *saver); }, kDrawLimit))
        << "no message\n"
        << saver->ErrorOutput();
    display.DestroyHost(host);
    const std::optional<int> status = saver->WaitExit(kEndLimit);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << Describe(status) << "\n"
        << saver->ErrorOutput();
  }
}

}  // namespace
}  // namespace halvarn::test
