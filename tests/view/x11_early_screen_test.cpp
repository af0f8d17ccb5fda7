// Sizes read before Qt connects: the primary screen among RandR monitors, and a host window that is no root window.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QProcess>
#include <QStringList>
#include <cstdlib>
#include <optional>

#include "view/x11_early_screen.h"

namespace halvarn::x11 {
namespace {

// Runs xrandr on the test display and fails when it exits with a status other than 0, printing the
// arguments that were passed.
void Xrandr(const QStringList& arguments) {
  ASSERT_EQ(QProcess::execute(QStringLiteral("xrandr"), arguments), 0) << arguments.join(' ').toStdString();
}

// The test display: one Xvfb screen of 1920x1080 whose output is named "screen".
TEST(EarlyScreen, PrimaryScreenAmongMonitors) {
  // One connection serves the whole test: after each xrandr call below, the same object must
  // report the new layout.
  EarlyConnection x11;
  std::optional<Size> size = x11.PrimaryScreenSize();
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 1920);
  EXPECT_EQ(size->height, 1080);

  // Two monitors, the output's own listed second: with the output primary, its monitor.
  Xrandr({"--setmonitor", "RIGHT", "1280/338x600/159+640+0", "none"});
  // Geometry reads width/millimetres x height/millimetres +x+y. LEFT holds the output named
  // screen, while RIGHT holds none and was set first.
  Xrandr({"--setmonitor", "LEFT", "640/169x480/127+0+0", "screen"});
  // The primary output makes LEFT the primary monitor, so 640x480 is expected even though RIGHT is
  // listed before it.
  Xrandr({"--output", "screen", "--primary"});
  size = x11.PrimaryScreenSize();
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 640);
  EXPECT_EQ(size->height, 480);

  // None primary: the first listed, as Qt takes it.
  Xrandr({"--noprimary"});
  // Without a primary, RIGHT, the monitor set first, gives 1280x600.
  size = x11.PrimaryScreenSize();
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 1280);
  EXPECT_EQ(size->height, 600);
}

TEST(EarlyScreen, HostWindowSize) {
  EarlyConnection x11;
  int screenNumber = 0;
  // A second, ordinary client creates the host window, so the window belongs to a connection other
  // than EarlyConnection's.
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  ASSERT_EQ(xcb_connection_has_error(connection), 0);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_window_t host = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, host, screen->root, 10, 20, 300, 200, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_flush(connection);
  // This round trip makes the server finish creating the window before EarlyConnection asks about
  // it on its own connection. xcb replies are allocated with malloc, hence the free.
  free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

  const std::optional<Size> size = x11.ChildWindowSize(host);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 300);
  EXPECT_EQ(size->height, 200);
  EXPECT_FALSE(x11.ChildWindowSize(screen->root)) << "a root window hosts no saver";
  // The id after host was never created on this connection.
  EXPECT_FALSE(x11.ChildWindowSize(host + 1)) << "no such window";
  // 0 is the X None id.
  EXPECT_FALSE(x11.ChildWindowSize(0));
  // Disconnecting destroys the host window.
  xcb_disconnect(connection);
}

TEST(EarlyScreen, NoDisplayNoSizes) {
  const QByteArray display = qgetenv("DISPLAY");
  // Display :9999 is expected to have no server, so the connection fails. DISPLAY is restored at
  // once so later tests reach the real display, and the failed object must still answer with no
  // size.
  qputenv("DISPLAY", ":9999");
  EarlyConnection x11;
  qputenv("DISPLAY", display);
  EXPECT_FALSE(x11.PrimaryScreenSize());
  EXPECT_FALSE(x11.ChildWindowSize(1));
}

TEST(EarlyScreen, WhetherQtWillUseXcb) {
  struct Case {
    const char* platform;
    const char* display;
    const char* waylandDisplay;
    const char* sessionType;
    bool xcb;
  };
  // Columns are QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY, XDG_SESSION_TYPE and the expected
  // answer. An explicit platform decides alone, even in a Wayland session, and a list starting
  // with xcb counts as xcb. With no platform set, xcb needs DISPLAY and neither WAYLAND_DISPLAY
  // nor a wayland session type.
  const Case cases[] = {
      {"xcb", "", "wayland-0", "wayland", true},  {"wayland", ":0", "", "x11", false},
      {"", ":0", "", "x11", true},                {"", ":0", "wayland-0", "", false},
      {"", ":0", "", "wayland", false},           {"", "", "", "x11", false},
      {"xcb;wayland", ":0", "", "", true},        {"offscreen", ":0", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + " " + c.display + " " + c.waylandDisplay + " " + c.sessionType);
    // Each variable is set, left empty where the table gives "", so QtWillUseXcb must treat an
    // empty value like an absent one.
    qputenv("QT_QPA_PLATFORM", c.platform);
    qputenv("DISPLAY", c.display);
    qputenv("WAYLAND_DISPLAY", c.waylandDisplay);
    qputenv("XDG_SESSION_TYPE", c.sessionType);
    EXPECT_EQ(QtWillUseXcb(), c.xcb);
  }
}

}  // namespace
}  // namespace halvarn::x11
