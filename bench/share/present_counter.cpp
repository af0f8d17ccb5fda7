// Counts the frames that reach an X screen: one damage report per drawing into the root window
// or any window below it. Either for a given number of seconds (prints the count per second), or
// from starting a program until its first frame covers most of the screen (prints the
// milliseconds and the program's processor milliseconds by then, and stops it).
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int Fail(const char* what) {
  std::fprintf(stderr, "present_counter: %s\n", what);
  return 1;
}

// Waits until the server has handled every request sent so far.
void RoundTrip(xcb_connection_t* connection) {
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// User plus system time of a process and all its threads so far, in milliseconds.
double ProcessorMs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t afterName = text.rfind(')');
  if (afterName == std::string::npos) return -1;
  std::istringstream fields(text.substr(afterName + 2));
  std::string field;
  double ticks = 0;
  // Fields 3 onward follow the name; utime and stime are fields 14 and 15.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stod(field);
  }
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
  const bool first = argc >= 3 && std::string(argv[1]) == "--first";
  if (!first && (argc != 2 || std::atof(argv[1]) <= 0)) {
    std::fprintf(stderr, "usage: %s SECONDS\n       %s --first PROGRAM [ARGUMENTS...]\n", argv[0], argv[0]);
    return 2;
  }
  const double seconds = first ? 30 : std::atof(argv[1]);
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
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (first) {
    // What an earlier program left (its last frames, the root's repaint as its window went)
    // is not this one's frame.
    RoundTrip(connection);
    usleep(300000);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) std::free(event);
    xcb_damage_subtract(connection, damage, XCB_NONE, XCB_NONE);
    RoundTrip(connection);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) std::free(event);
  }
  const auto launched = Clock::now();
  pid_t program = 0;
  if (first) {
    program = fork();
    if (program == 0) {
      execvp(argv[2], argv + 2);
      _exit(127);
    }
    if (program < 0) return Fail("cannot start the program");
  }
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
  for (auto now = Clock::now(); now < end; now = Clock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    poll(&descriptor, 1, static_cast<int>(left) + 1);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      if ((event->response_type & 0x7F) == notify && Clock::now() < end) {
        ++presents;
        xcb_damage_subtract(connection, damage, XCB_NONE, XCB_NONE);
        const auto* report = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
        // A frame, not a window's background or a cursor: most of the screen at once.
        if (first && 2 * report->area.width * report->area.height >= screen->width_in_pixels * screen->height_in_pixels) {
          const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - launched).count();
          std::printf("%.0f ms, processor %.0f ms\n", elapsed, ProcessorMs(program));
          std::free(event);
          kill(program, SIGTERM);
          waitpid(program, nullptr, 0);
          return 0;
        }
      }
      std::free(event);
    }
    xcb_flush(connection);
    if (xcb_connection_has_error(connection)) return Fail("the display connection broke");
  }
  if (first) {
    kill(program, SIGTERM);
    waitpid(program, nullptr, 0);
    return Fail("no frame within 30 s");
  }
  std::printf("%.2f\n", presents / seconds);
  xcb_disconnect(connection);
  return 0;
}
