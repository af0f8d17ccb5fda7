// Plain xcb questions about windows.
#include "support/xcb_queries.h"

namespace halvarn::test {

void RoundTrip(xcb_connection_t* connection) {
  // GetInputFocus is a small request with a reply; once that reply arrives, the server has handled
  // every earlier request and xcb has queued the events read before it.
  Own(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

std::vector<xcb_window_t> Children(xcb_connection_t* connection, xcb_window_t window) {
  // A failed query, such as one for a destroyed window, gives an empty list, the same as a window
  // without children.
  auto tree = Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  return {children, children + xcb_query_tree_children_length(tree.get())};
}

bool IsViewable(xcb_connection_t* connection, xcb_window_t window) {
  auto attributes =
      Own(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
  // An error reply, such as one for a destroyed window, counts as not viewable.
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<xcb_rectangle_t> Geometry(xcb_connection_t* connection, xcb_window_t window) {
  auto geometry = Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  if (!geometry) return std::nullopt;
  // The border width is dropped.
  return xcb_rectangle_t{geometry->x, geometry->y, geometry->width, geometry->height};
}

}  // namespace halvarn::test
