// Noticing that the X server went away from the state of a connection of our own.
#include "app/headless/display_watch.h"

#include <cstdlib>

namespace halvarn {

DisplayWatch::DisplayWatch() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) == 0) {
    connection_ = connection;
  } else {
    xcb_disconnect(connection);
  }
}

DisplayWatch::~DisplayWatch() {
  if (connection_) xcb_disconnect(connection_);
}

bool DisplayWatch::Lost() {
  if (!connection_) return false;
  // Reading finds the closed socket; the connection asks for no events, so any are dropped.
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
  return xcb_connection_has_error(connection_) != 0;
}

}  // namespace halvarn
