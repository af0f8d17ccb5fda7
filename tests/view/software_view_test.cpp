// The software device's windows: the sky full screen and in a host's window, with no OpenGL driver in the process.
#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/saver_process.h"
#include "support/stand_in_host.h"
#include "support/x_session.h"

namespace halvarn::test {
namespace {

using std::chrono::seconds;

// The libraries that make up an OpenGL driver: Mesa's vendor libraries behind the dispatch
// stubs, its gallium and DRI drivers and the LLVM that llvmpipe compiles with. (Qt's own
// libraries link the dispatch stubs libEGL.so.1, libGLX.so.0 and libOpenGL.so.0 themselves:
// those are mapped whatever the device, and load no driver on their own.)
const char* const kDriverLibraries[] = {"libGL.so", "libGLX_mesa", "libEGL_mesa", "libglapi",
                                        "libgallium", "_dri.so", "libLLVM"};

std::set<std::string> DriverLibrariesMapped(pid_t pid) {
  std::set<std::string> found;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    for (const char* library : kDriverLibraries) {
      if (line.find(library) != std::string::npos) found.insert(line.substr(line.rfind('/') + 1));
    }
  }
  return found;
}

xcb_window_t RootOf(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

struct Form {
  const char* name;
  bool hosted;  // the host mode in a stand-in host's window, else /s over the whole screen
};

// The check itself is held against the OpenGL device, which must be seen loading its driver.
TEST(SoftwareWindows, ShowTheSkyWithNoOpenGlDriverLoaded) {
  if (!SaverDataPresent()) GTEST_SKIP() << "sky.jpg and flare.png are not built";
  HostDisplay display;
  ASSERT_TRUE(display.Connected()) << "no X display";
  const xcb_window_t root = RootOf(display.Connection());
  const auto [screenWidth, screenHeight] = display.Size(root);
  for (const Form form : {Form{"/s", false}, Form{"host mode", true}}) {
    for (const std::string renderer : {"software", "opengl"}) {
      SCOPED_TRACE(std::string(form.name) + ", " + renderer);
      const xcb_window_t host = form.hosted ? display.CreateHost(0, 0, 320, 240) : 0;
      // The sanitized build preloads Mesa's driver into every process of the tests (see
      // HalvarnTest.cmake); the software saver is looked at without it.
      std::vector<std::string> environment = {"HALVARN_RENDERER=" + renderer};
      if (renderer == "software") environment.push_back("LD_PRELOAD=");
      if (form.hosted) environment.push_back("XSCREENSAVER_WINDOW=" + Hex(host));
      SaverProcess saver(Executable("halvarn"), {form.hosted ? "--root" : "/s"}, environment,
                         SettingsFolder::OwnEmpty);
      ASSERT_TRUE(saver.Started());
      const bool drawn = WaitUntil(
          [&] {
            return form.hosted ? display.ViewDrawn(host) : display.ShowsSky(root, 0, 0, screenWidth, screenHeight);
          },
          seconds(30));
      ASSERT_TRUE(drawn) << saver.ErrorOutput();
      EXPECT_TRUE(display.Animating(form.hosted ? host : root));
      const std::set<std::string> drivers = DriverLibrariesMapped(saver.Pid());
      if (renderer == "software") {
        EXPECT_TRUE(drivers.empty()) << "mapped: " << *drivers.begin();
      } else {
        EXPECT_FALSE(drivers.empty());
      }
      saver.Signal(SIGTERM);
      saver.WaitExit(seconds(5));
      if (host) display.DestroyHost(host);
    }
  }
}

}  // namespace
}  // namespace halvarn::test
