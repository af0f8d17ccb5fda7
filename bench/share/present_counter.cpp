// Counts the frames that reach an X screen: one damage report per drawing into the root window
// or any window below it, for a given number of seconds; prints the count per second.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;

int Fail(const char* what) {
  std::fprintf(stderr, "present_counter: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::atof(argv[1]) <= 0) {
    std::fprintf(stderr, "usage: %s SECONDS\n", argv[0]);
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) return Fail("cannot open the display");
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_damage_id);
  if (!extension || !extension->present) return Fail("the X server has no DAMAGE extension");
  std::unique_ptr<xcb_damage_query_version_reply_t, decltype(&std::free)> version(
      xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr), &std::free);
  if (!version) return Fail("DAMAGE version query failed");

  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_damage_damage_t damage = xcb_generate_id(connection);
  // Non-empty level: one report when the damaged region stops being empty; subtracting it
  // re-arms the report, so each present (one put of the whole window) counts once.
  xcb_damage_create(connection, damage, root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
  xcb_flush(connection);

  const int notify = extension->first_event + XCB_DAMAGE_NOTIFY;
  long presents = 0;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
  for (auto now = Clock::now(); now < end; now = Clock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    poll(&descriptor, 1, static_cast<int>(left) + 1);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      if ((event->response_type & 0x7F) == notify && Clock::now() < end) {
        ++presents;
        xcb_damage_subtract(connection, damage, XCB_NONE, XCB_NONE);
      }
      std::free(event);
    }
    xcb_flush(connection);
    if (xcb_connection_has_error(connection)) return Fail("the display connection broke");
  }
  std::printf("%.2f\n", presents / seconds);
  xcb_disconnect(connection);
  return 0;
}
