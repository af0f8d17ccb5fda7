// The saver in a stand-in host's window, started as XScreenSaver and xsecurelock start it:
// it draws the sky into that window alone, follows its size, ends with the window or on a
// stop signal, and two of them side by side each draw their own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/saver_process.h"
#include "support/stand_in_host.h"

namespace halvarn::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Software OpenGL on a busy machine: setting up the scene may take several seconds.
constexpr seconds kStartLimit{30};

std::string SaverPath() { return Executable("halvarn"); }

bool SamePixels(const PixelStats& a, const PixelStats& b) {
  return a.meanRed == b.meanRed && a.meanGreen == b.meanGreen && a.meanBlue == b.meanBlue && a.spread == b.spread;
}

class HostWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(display.Connected()) << "no X display"; }

  std::unique_ptr<SaverProcess> Start(const std::vector<std::string>& args,
                                      const std::optional<std::string>& windowVariable,
                                      std::vector<std::string> environment = {}) {
    if (windowVariable) environment.push_back("XSCREENSAVER_WINDOW=" + *windowVariable);
    auto saver = std::make_unique<SaverProcess>(SaverPath(), args, environment);
    EXPECT_TRUE(saver->Started()) << SaverPath();
    return saver;
  }

  void ExpectEndsBySignal(SaverProcess& saver, int signal, milliseconds limit) {
    const auto status = saver.WaitExit(limit);
    ASSERT_TRUE(status.has_value()) << "still running after " << limit.count() << " ms";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << Describe(*status) << "\n" << saver.ErrorOutput();
  }

  void ExpectStopsWithStatusZero(SaverProcess& saver, milliseconds limit) {
    const auto status = saver.WaitExit(limit);
    ASSERT_TRUE(status.has_value()) << "still running after " << limit.count() << " ms";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Describe(*status) << "\n" << saver.ErrorOutput();
  }

  xcb_window_t RootWindow() { return xcb_setup_roots_iterator(xcb_get_setup(display.Connection())).data->root; }

  // The pixels of regions of two 240 x 180 windows after the first frame of one saver in
  // each, started with options and a frame period long enough that no second frame comes.
  using Region = std::array<int, 4>;  // x, y, width, height
  std::vector<std::pair<PixelStats, PixelStats>> FirstFrames(const std::vector<std::string>& leftOptions,
                                                             const std::vector<std::string>& rightOptions,
                                                             const std::vector<Region>& regions = {{0, 0, 240, 180}}) {
    const xcb_window_t left = display.CreateHost(0, 0, 240, 180);
    const xcb_window_t right = display.CreateHost(250, 0, 240, 180);
    const auto start = [&](const std::vector<std::string>& options, xcb_window_t host) {
      std::vector<std::string> args{"--root", "--delay", "60000000"};
      args.insert(args.end(), options.begin(), options.end());
      return Start(args, Hex(host));
    };
    const auto leftSaver = start(leftOptions, left);
    const auto rightSaver = start(rightOptions, right);
    const bool drawn = WaitUntil([&] { return display.ViewDrawn(left) && display.ViewDrawn(right); }, kStartLimit);
    EXPECT_TRUE(drawn) << leftSaver->ErrorOutput() << rightSaver->ErrorOutput();
    const auto capture = [&] {
      std::vector<std::pair<PixelStats, PixelStats>> frames;
      for (const auto& [x, y, width, height] : regions) {
        frames.emplace_back(display.Stats(left, x, y, width, height), display.Stats(right, x, y, width, height));
      }
      return frames;
    };
    // A view may draw a frame on each of its first exposures, which come a while apart: the
    // pixels count once they have held still for a second.
    std::vector<std::pair<PixelStats, PixelStats>> frames = capture();
    int stillFor = 0;  // half seconds
    const bool settled = WaitUntil(
        [&] {
          std::this_thread::sleep_for(milliseconds(500));
          auto again = capture();
          const bool same = std::equal(frames.begin(), frames.end(), again.begin(), [](const auto& a, const auto& b) {
            return SamePixels(a.first, b.first) && SamePixels(a.second, b.second);
          });
          frames = std::move(again);
          stillFor = same ? stillFor + 1 : 0;
          return stillFor >= 2;
        },
        seconds(20));
    EXPECT_TRUE(settled) << "the frames did not hold still";
    display.DestroyHost(left);
    display.DestroyHost(right);
    return frames;
  }

  HostDisplay display;
};


TEST_F(HostWindowTest, DrawsIntoTheWindowNamedInEitherNotation) {
  struct Form {
    const char* host;
    bool hexadecimal;
    bool inVariable;  // XSCREENSAVER_WINDOW, else --window-id / -window-id
    std::vector<std::string> args;
  };
  const Form forms[] = {
      {"XScreenSaver", true, true, {"--root"}},
      {"xsecurelock", false, true, {"-root"}},
      {"XScreenSaver's preview", true, false, {"--root", "--window-id"}},
      {"a decimal -window-id", false, false, {"-window-id"}},
      // Options before the host's switch, as users and hosts write them too.
      {"options before -root", false, true, {"-fps", "-delay", "20000", "-no-random-start", "-root"}},
      {"options before --window-id", true, false, {"--cloudiness", "low", "--noinstall", "--window-id"}},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.host);
    const auto topLevelsBefore = display.MappedTopLevels();
    const xcb_window_t host = display.CreateHost(0, 0, 320, 240);
    ASSERT_NE(host, 0u);
    const std::string id = form.hexadecimal ? Hex(host) : Decimal(host);
    std::vector<std::string> args = form.args;
    if (!form.inVariable) args.push_back(id);
    // A stale variable must not win over a named window.
    const auto saver = Start(args, form.inVariable ? std::optional<std::string>(id) : std::optional<std::string>("0x1"));
    ASSERT_TRUE(WaitUntil([&] { return display.ViewDrawn(host); }, kStartLimit)) << saver->ErrorOutput();
    EXPECT_TRUE(display.Animating(host));  // though nothing of the saver is the active window
    // Nothing of its own on the screen: the only new top-level window is the host.
    auto topLevels = display.MappedTopLevels();
    std::erase(topLevels, host);
    EXPECT_EQ(topLevels, topLevelsBefore);
    saver->Signal(SIGTERM);
    ExpectEndsBySignal(*saver, SIGTERM, seconds(1));
    display.DestroyHost(host);
  }
}

TEST_F(HostWindowTest, FollowsTheHostsSize) {
  const xcb_window_t host = display.CreateHost(0, 0, 200, 150);
  const auto saver = Start({"--root"}, Hex(host));
  ASSERT_TRUE(WaitUntil([&] { return display.ViewDrawn(host); }, kStartLimit)) << saver->ErrorOutput();

  display.ResizeHost(host, 480, 360);
  // The host's black background would show in the new area if the view kept its size.
  EXPECT_TRUE(WaitUntil([&] { return display.ViewDrawn(host) && display.ShowsSky(host, 200, 150, 280, 210); }, seconds(10)));
  display.ResizeHost(host, 160, 120);
  EXPECT_TRUE(WaitUntil([&] { return display.ViewDrawn(host); }, seconds(10)));
  EXPECT_TRUE(display.Animating(host));
  EXPECT_TRUE(saver->Running()) << saver->ErrorOutput();
}

TEST_F(HostWindowTest, EndsWhenTheHostWindowIsDestroyed) {
  const xcb_window_t host = display.CreateHost(0, 0, 320, 240);
  const auto saver = Start({"-root"}, Decimal(host));
  ASSERT_TRUE(WaitUntil([&] { return display.ViewDrawn(host); }, kStartLimit)) << saver->ErrorOutput();
  display.DestroyHost(host);
  ExpectStopsWithStatusZero(*saver, seconds(5));
}

// Ended by the signal itself: what the hosts log as a normal end.
TEST_F(HostWindowTest, StopSignalsWhileDrawingEndItBySignalWithinASecond) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const xcb_window_t host = display.CreateHost(0, 0, 640, 480);
    const auto saver = Start({"--root"}, Hex(host));
    ASSERT_TRUE(WaitUntil([&] { return display.ViewDrawn(host); }, kStartLimit)) << saver->ErrorOutput();
    ASSERT_TRUE(display.Animating(host));
    saver->Signal(signal);
    ExpectEndsBySignal(*saver, signal, seconds(1));
    display.DestroyHost(host);
  }
}

// System V segments that one of the processes made (their creator's pid, /proc/sysvipc/shm).
int SegmentsMadeBy(const std::set<pid_t>& pids) {
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // the column names
  int count = 0;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string key, id, permissions, size;
    pid_t creator = 0;
    if (fields >> key >> id >> permissions >> size >> creator && pids.count(creator)) ++count;
  }
  return count;
}

// The test's own X server: the Xvfb started with this test's XAUTHORITY (see
// cmake/run_on_own_display.sh); 0 when there is none.
pid_t OwnServer() {
  const char* authority = std::getenv("XAUTHORITY");
  if (!authority) return 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream file(entry.path() / "cmdline");
    std::string commandLine((std::istreambuf_iterator<char>(file)), {});
    if (commandLine.rfind("Xvfb", 0) == 0 && commandLine.find(std::string(1, '\0') + authority) != std::string::npos) {
      return std::atoi(entry.path().filename().c_str());
    }
  }
  return 0;
}

// The server's mappings of frame memory it shares with its clients as files: the segments
// it makes for them and passes as file descriptors (MIT-SHM 1.2; the X.Org server names its
// memfd "xorg").
int FrameMappingsOf(pid_t server) {
  std::ifstream maps("/proc/" + std::to_string(server) + "/maps");
  std::string line;
  int count = 0;
  while (std::getline(maps, line)) count += line.find("/memfd:xorg") != std::string::npos;
  return count;
}

// Stopped at any moment, start-up included, the saver ends by the signal and the frame
// memory it shares with the server goes with it: no System V segment of its own is left,
// and the server lets go of the memory it made for it. On the software device, the one a
// machine without a graphics processor runs (on OpenGL the driver shares memory its own way).
TEST_F(HostWindowTest, StoppedAtAnyMomentItEndsBySignalAndLeavesNoSharedMemory) {
  const pid_t server = OwnServer();
  ASSERT_NE(server, 0) << "the test's own Xvfb was not found";
  const xcb_window_t host = display.CreateHost(0, 0, 640, 480);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> startUpMs(0, 1500);
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  std::set<pid_t> savers;
  for (int cycle = 0; cycle < 24; ++cycle) {
    const int signal = signals[cycle % 3];
    SCOPED_TRACE("cycle " + std::to_string(cycle) + ", " + strsignal(signal));
    const auto saver = Start({"--root"}, Hex(host), {"HALVARN_RENDERER=software"});
    savers.insert(saver->Pid());
    if (cycle % 4 == 3) {
      // Every fourth one is drawing by then: its frame memory is with the server.
      ASSERT_TRUE(WaitUntil([&] { return display.ViewDrawn(host); }, kStartLimit)) << saver->ErrorOutput();
      EXPECT_GT(FrameMappingsOf(server), 0) << "the frame memory was not passed as a file";
    } else {
      std::this_thread::sleep_for(milliseconds(startUpMs(random)));
    }
    saver->Signal(signal);
    ExpectEndsBySignal(*saver, signal, seconds(5));
    ASSERT_TRUE(WaitUntil([&] { return display.Children(host).empty(); }, seconds(5)));
  }
  EXPECT_TRUE(WaitUntil([&] { return SegmentsMadeBy(savers) == 0; }, seconds(5)));
  EXPECT_TRUE(WaitUntil([&] { return FrameMappingsOf(server) == 0; }, seconds(5)));
}

TEST_F(HostWindowTest, TwoInstancesSideBySideEachDrawTheirOwnWindow) {
  const xcb_window_t left = display.CreateHost(0, 0, 320, 240);
  const xcb_window_t right = display.CreateHost(330, 0, 320, 240);
  const auto leftSaver = Start({"--root"}, Hex(left));
  const auto rightSaver = Start({"--root"}, Hex(right));
  ASSERT_TRUE(WaitUntil([&] { return display.ViewDrawn(left) && display.ViewDrawn(right); }, kStartLimit))
      << leftSaver->ErrorOutput() << rightSaver->ErrorOutput();
  EXPECT_TRUE(display.Animating(left));
  EXPECT_TRUE(display.Animating(right));

  leftSaver->Signal(SIGTERM);
  ExpectEndsBySignal(*leftSaver, SIGTERM, seconds(1));
  // The server destroys a client's windows once it sees the connection close.
  EXPECT_TRUE(WaitUntil([&] { return display.Children(left).empty(); }, seconds(5)));
  EXPECT_TRUE(display.Animating(right)) << "the other monitor's saver went on drawing";
  EXPECT_TRUE(rightSaver->Running());
}

TEST_F(HostWindowTest, TakesNoInputAndGrabsNothing) {
  const xcb_window_t host = display.CreateHost(0, 0, 320, 240);
  const auto saver = Start({"--root"}, Hex(host));
  ASSERT_TRUE(WaitUntil([&] { return display.ViewDrawn(host); }, kStartLimit)) << saver->ErrorOutput();

  xcb_connection_t* connection = display.Connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  auto pointer = xcb_grab_pointer_reply(
      connection,
      xcb_grab_pointer(connection, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                       XCB_CURRENT_TIME),
      nullptr);
  auto keyboard = xcb_grab_keyboard_reply(
      connection, xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
      nullptr);
  ASSERT_TRUE(pointer && keyboard);
  EXPECT_EQ(pointer->status, XCB_GRAB_STATUS_SUCCESS) << "the saver holds the pointer";
  EXPECT_EQ(keyboard->status, XCB_GRAB_STATUS_SUCCESS) << "the saver holds the keyboard";
  std::free(pointer);
  std::free(keyboard);
  xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
  xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
  xcb_flush(connection);

  // Moving, clicking and typing over it is the host's business: a click goes through the
  // saver's view to the host, and the saver goes on.
  const std::string input = "xdotool mousemove 100 100 sleep 0.1 mousemove 200 150 click 1 key space key Escape";
  ASSERT_EQ(std::system(input.c_str()), 0);
  EXPECT_TRUE(display.ButtonPressReaches(host, 2000));
  EXPECT_TRUE(display.Animating(host));
  EXPECT_TRUE(saver->Running()) << saver->ErrorOutput();
}

TEST_F(HostWindowTest, AMissingOrBadWindowEndsItAtOnceWithAReason) {
  const struct {
    std::vector<std::string> args;
    std::optional<std::string> variable;
    const char* reason;
  } cases[] = {
      {{"--window-id", "0x1FFFFFF0"}, std::nullopt, "0x1FFFFFF0"},  // no such window
      {{"--root"}, std::nullopt, "XSCREENSAVER_WINDOW"},
      {{"-root"}, "0x1FFFFFFFF", "0x1FFFFFFFF"},
      // A child over the root window would cover the screen and never be destroyed.
      {{"--window-id", Hex(RootWindow())}, std::nullopt, "root window"},
      {{"-root"}, Decimal(RootWindow()), "root window"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const auto saver = Start(c.args, c.variable);
    const auto status = saver->WaitExit(seconds(10));
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << Describe(*status);
    EXPECT_NE(saver->ErrorOutput().find(c.reason), std::string::npos) << saver->ErrorOutput();
  }
}

// /p with the root window's id ends at once instead of covering the screen for good.
TEST_F(HostWindowTest, ThePreviewRefusesTheRootWindow) {
  const auto topLevelsBefore = display.MappedTopLevels();
  const auto saver = Start({"/p", Decimal(RootWindow())}, std::nullopt);
  const auto status = saver->WaitExit(seconds(10));
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(WIFEXITED(*status)) << Describe(*status);
  EXPECT_EQ(display.MappedTopLevels(), topLevelsBefore);
}

// Every start draws the same first frame, on every monitor; --random-start draws a new one.
TEST_F(HostWindowTest, EveryStartIsTheSameUnlessStartedAtRandom) {
  const auto [left, right] = FirstFrames({}, {})[0];
  EXPECT_TRUE(SamePixels(left, right)) << left.meanBlue << " " << right.meanBlue;
  // Low cloudiness: a random start may otherwise pick an overcast sky too grey for the check
  // that the view drew.
  const std::vector<std::string> randomStart{"--random-start", "--cloudiness", "low"};
  const auto [randomLeft, randomRight] = FirstFrames(randomStart, randomStart)[0];
  EXPECT_FALSE(SamePixels(randomLeft, randomRight));
  EXPECT_FALSE(SamePixels(randomLeft, left));
}

// A settings file of its own for the savers a test starts, removed again at the end.
class StoredSettings {
 public:
  explicit StoredSettings(const std::string& contents) {
    char dirTemplate[] = "/tmp/halvarn-host-settings-XXXXXX";
    dir_ = mkdtemp(dirTemplate);
    std::filesystem::create_directories(dir_ + "/Trivolt");
    std::ofstream(File()) << contents;
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    if (previous) previous_ = previous;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  ~StoredSettings() {
    if (previous_) {
      setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(dir_);
  }
  std::string File() const { return dir_ + "/Trivolt/Halvarn.conf"; }
  std::string Contents() const {
    std::ifstream file(File());
    return {std::istreambuf_iterator<char>(file), {}};
  }

 private:
  std::string dir_;
  std::optional<std::string> previous_;
};

// An option wins over the stored setting for the run it is given to, and is not stored.
TEST_F(HostWindowTest, OptionsOverrideTheStoredSettingsWithoutStoringThem) {
  const std::string stored = "[config]\ncloudness=LOW\nmovespeed=20\n";
  const StoredSettings settings(stored);
  const auto [asStored, sameAsOption] = FirstFrames({}, {"--cloudiness", "low"})[0];
  EXPECT_TRUE(SamePixels(asStored, sameAsOption)) << "the stored LOW was not in force";
  const auto [low, high] = FirstFrames({}, {"--cloudiness", "high"})[0];
  EXPECT_TRUE(SamePixels(low, asStored));
  EXPECT_FALSE(SamePixels(low, high)) << "--cloudiness high did not override the stored LOW";
  EXPECT_GT(high.meanRed - high.meanBlue, low.meanRed - low.meanBlue) << "high cloudiness is greyer";
  EXPECT_EQ(settings.Contents(), stored);
}

// The same first frame with and without --fps: the figures change the lower left corner
// and nothing else.
TEST_F(HostWindowTest, TheFrameRateShowsInTheLowerLeftCornerOnly) {
  const auto regions = FirstFrames({}, {"--fps"},
                                   {{0, 130, 110, 50},     // the corner with the figures
                                    {0, 0, 240, 125},      // everything above it
                                    {115, 125, 125, 55}});  // and to its right
  EXPECT_FALSE(SamePixels(regions[0].first, regions[0].second)) << "no figures in the corner";
  EXPECT_TRUE(SamePixels(regions[1].first, regions[1].second)) << "the scene above the corner changed";
  EXPECT_TRUE(SamePixels(regions[2].first, regions[2].second)) << "the scene beside the corner changed";
}

// What a user typing the command sees: the usage on standard output for --help, and a
// reason with the usage on standard error for a bad option.
TEST(HostCommandLine, HelpAndBadOptionsAsAUserSeesThem) {
  const auto run = [](const std::string& arguments, int& status) {
    std::string output;
    FILE* pipe = popen(("env -u XSCREENSAVER_WINDOW " + SaverPath() + " " + arguments).c_str(), "r");
    char buffer[4096];
    for (std::size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    status = pipe ? pclose(pipe) : -1;
    return output;
  };
  int status = 0;
  std::string out;
  for (const char* help : {"--help", "-h", "--fps --help", "-fps -root -h"}) {
    SCOPED_TRACE(help);
    out = run(std::string(help) + " 2>/dev/null", status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Describe(status);
    EXPECT_NE(out.find("Usage: halvarn --root"), std::string::npos) << out;
    EXPECT_NE(out.find("--cloudiness-rate"), std::string::npos) << out;
  }

  // Options before the switch: the host's form, which needs its window (no black screen
  // left by a silent end), and names the switch as typed.
  for (const char* root : {"-root", "--root"}) {
    out = run(std::string("--fps --delay 1000 ") + root + " 2>&1 >/dev/null", status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << Describe(status);
    EXPECT_EQ(out, std::string("Halvarn: ") + root + " needs a host window in XSCREENSAVER_WINDOW\n");
  }

  for (const char* bad : {"--root --speed 3", "-root --cloudiness cloudy", "--root --delay", "--speed 3 --root"}) {
    SCOPED_TRACE(bad);
    out = run(std::string(bad) + " 2>&1 >/dev/null", status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << Describe(status);
    EXPECT_EQ(out.find("Halvarn: "), 0u) << out;
    EXPECT_NE(out.find("\nUsage: halvarn --root"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace halvarn::test
