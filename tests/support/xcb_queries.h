// Plain xcb questions about windows, shared by the tests' X connections.
#pragma once
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace halvarn::test {

// An xcb reply, freed when it goes.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> Own(Reply* reply) {
  return {reply, &std::free};
}

// A round trip: every request before it has been handled by the server, and the events it
// caused have arrived.
void RoundTrip(xcb_connection_t* connection);

std::vector<xcb_window_t> Children(xcb_connection_t* connection, xcb_window_t window);
// Mapped, with every ancestor mapped.
bool IsViewable(xcb_connection_t* connection, xcb_window_t window);
// Position relative to the parent, and size; nullopt when the window does not exist.
std::optional<xcb_rectangle_t> Geometry(xcb_connection_t* connection, xcb_window_t window);

}  // namespace halvarn::test
