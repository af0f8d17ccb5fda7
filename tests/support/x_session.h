// Driving real X11 windows in tests: the saver and its windows, the X tools and a connection for window queries.
#pragma once
#include <xcb/xcb.h>

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/saver_process.h"

namespace halvarn::test {

// Runs an X tool (xdotool, xprop ...) to its end, at most timeoutMs; its standard output,
// empty when it failed or ran too long.
QString RunTool(const QString& program, const QStringList& arguments, int timeoutMs = 10000);
void Xdotool(const QStringList& arguments);

// Sets the root window's _NET_ACTIVE_WINDOW as a window manager would; 0 means none.
void SetActiveWindow(std::uint32_t window);

// The halvarn executable of this build with the arguments, an empty settings folder of its
// own (nothing the user stored may change what the saver does here) and the environment
// entries (NAME=value) laid over the test's.
std::unique_ptr<SaverProcess> StartSaver(const QStringList& arguments, const QStringList& environment = {});

// The first visible window of the process to appear within the time, 0 when none did; with
// a title pattern (a regular expression), only a window whose title matches.
std::uint32_t WaitForVisibleWindow(SaverProcess& saver, int timeoutMs, const QString& titlePattern = {});

// True when the saver's pictures are where the executable looks for them.
bool SaverDataPresent();

// A connection of its own to the test display, for questions Qt does not answer.
class XConnection {
 public:
  XConnection();
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  xcb_window_t Root() const { return root_; }
  QSize ScreenSize() const;
  // The window's rectangle in root coordinates; empty when it does not exist.
  QRect RootGeometry(xcb_window_t window);
  // Size and position relative to its parent.
  QRect Geometry(xcb_window_t window);
  std::vector<xcb_window_t> Children(xcb_window_t window);
  bool IsViewable(xcb_window_t window);
  // The names of the atoms in a window's ATOM list property (such as _NET_WM_STATE).
  std::vector<std::string> AtomList(xcb_window_t window, const char* property);
  // True when the pointer shape on the screen has no visible pixel.
  bool PointerIsInvisible();
  // Asks the window to close as a window manager does (WM_DELETE_WINDOW).
  void RequestClose(xcb_window_t window);

  // From here on, counts the windows mapped as children of the root.
  void WatchTopLevelMaps();
  int TopLevelMapsSeen();

 private:
  xcb_atom_t Atom(const char* name);

  xcb_connection_t* connection_;
  xcb_window_t root_ = 0;
  int topLevelMaps_ = 0;
};

// Waits until the X server has carried out every request this process's Qt connection
// made so far (a window destroyed in the test is gone for the saver too).
void SyncWithServer();

// A picture of the window as the screen shows it, its child windows included.
QImage Grab(std::uint32_t window);

// True when the window's picture changes within the time (Qt events are processed meanwhile).
bool PictureChanges(std::uint32_t window, int timeoutMs);

}  // namespace halvarn::test
