// halvarn-render's watch on the X display its OpenGL draws through, which it otherwise never hears from.
#pragma once
#include <xcb/xcb.h>

namespace halvarn {

// A connection of its own to $DISPLAY. The renderer runs no event loop and its off-screen
// drawing sends the server nothing, so without this it would draw on after the server went.
class DisplayWatch {
 public:
  DisplayWatch();  // with no display to reach there is nothing to watch
  ~DisplayWatch();
  DisplayWatch(const DisplayWatch&) = delete;
  DisplayWatch& operator=(const DisplayWatch&) = delete;

  // True once the server has closed the connection; reads what is pending, never waits.
  bool Lost();

 private:
  xcb_connection_t* connection_ = nullptr;
};

}  // namespace halvarn
