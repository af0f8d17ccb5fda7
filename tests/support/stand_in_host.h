// A stand-in for the screen-saver host: override-redirect windows on the test display, as
// XScreenSaver and xsecurelock make them, and what a test reads back from them.
#pragma once
#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace halvarn::test {

// Mean and spread of the colour channels of a window's pixels (0..255).
struct PixelStats {
  double meanRed = 0, meanGreen = 0, meanBlue = 0;
  double spread = 0;  // standard deviation over all three channels
};

class HostDisplay {
 public:
  HostDisplay();  // the display named by DISPLAY
  ~HostDisplay();
  HostDisplay(const HostDisplay&) = delete;
  HostDisplay& operator=(const HostDisplay&) = delete;

  bool Connected() const { return connection_ != nullptr; }
  xcb_connection_t* Connection() const { return connection_; }

  // A mapped, black, override-redirect window that listens for button presses; 0 when it
  // could not be made.
  xcb_window_t CreateHost(int x, int y, int width, int height);
  void ResizeHost(xcb_window_t host, int width, int height);
  void DestroyHost(xcb_window_t host);

  // True when a button press reached the host itself within the limit.
  bool ButtonPressReaches(xcb_window_t host, int timeoutMs);

  std::vector<xcb_window_t> Children(xcb_window_t window);
  std::vector<xcb_window_t> MappedTopLevels();
  bool IsMapped(xcb_window_t window);
  // Width and height; {0, 0} when the window does not exist.
  std::pair<int, int> Size(xcb_window_t window);
  // The pixels of a region of a window as the screen shows them (children included).
  PixelStats Stats(xcb_window_t window, int x, int y, int width, int height);
  // Sky and cloud in a region: bluer than red, far from one flat colour.
  bool ShowsSky(xcb_window_t window, int x, int y, int width, int height);
  // The saver's view at work in a host: the host's one child, mapped at the host's size,
  // and the sky over the whole host.
  bool ViewDrawn(xcb_window_t host);
  // Frames keep coming: the window's pixels change within the limit.
  bool Animating(xcb_window_t window, int limitMs = 5000);

 private:
  void Sync();
  std::vector<std::uint8_t> Pixels(xcb_window_t window, int x, int y, int width, int height);

  xcb_connection_t* connection_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
};

// "0x..." as XScreenSaver writes an id, and decimal as xsecurelock does.
std::string Hex(xcb_window_t window);
std::string Decimal(xcb_window_t window);

}  // namespace halvarn::test
