// Counts the frames that reach an X screen: one damage report per drawing into the root window
// or any window below it. Either for a given number of seconds (prints the count per second), or
// from starting a program until its first frame covers most of the screen (prints the
// milliseconds and the program's processor milliseconds by then, and stops it), or from
// starting a program until its dialog appears and then until the live preview inside the
// dialog draws its first frame (prints both, and stops it).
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
#include <utility>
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

using Reply = std::unique_ptr<void, decltype(&std::free)>;

// The deepest window below window (itself when it has no children), and its depth.
std::pair<xcb_window_t, int> DeepestBelow(xcb_connection_t* connection, xcb_window_t window, int depth = 0) {
  Reply reply(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
  auto* tree = static_cast<xcb_query_tree_reply_t*>(reply.get());
  std::pair<xcb_window_t, int> deepest{window, depth};
  if (!tree) return deepest;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
    const auto below = DeepestBelow(connection, children[i], depth + 1);
    if (below.second > deepest.second) deepest = below;
  }
  return deepest;
}

// Whether every pixel of the window holds the same colour (also when it cannot be read).
bool Uniform(xcb_connection_t* connection, xcb_window_t window) {
  Reply geometryReply(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
  const auto* geometry = static_cast<xcb_get_geometry_reply_t*>(geometryReply.get());
  if (!geometry || geometry->depth != 24) return true;
  Reply imageReply(xcb_get_image_reply(connection,
                                       xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                                     geometry->width, geometry->height, ~0u),
                                       nullptr),
                   &std::free);
  auto* image = static_cast<xcb_get_image_reply_t*>(imageReply.get());
  if (!image) return true;
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
  const int count = xcb_get_image_data_length(image) / 4;
  for (int i = 1; i < count; ++i) {
    if ((pixels[i] & 0xFFFFFF) != (pixels[0] & 0xFFFFFF)) return false;
  }
  return true;
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Starts command (a program and its arguments, null-terminated); its process id, or -1.
pid_t Launch(char** command) {
  const pid_t program = fork();
  if (program == 0) {
    execvp(command[0], command);
    _exit(127);
  }
  return program;
}

void Stop(pid_t program) {
  kill(program, SIGTERM);
  waitpid(program, nullptr, 0);
}

// The setup dialog: from the start to the map of its top-level window, then to the first frame
// of the preview, the window two levels below it (the dialog, the preview frame, the view).
// Without a window manager the dialog is a child of the root. The view is made on the preview
// frame's first paint and draws once its scene is set up, which takes far longer than finding
// it here, so no frame of it is missed. The server paints the view's background whenever it
// is exposed (mapped, raised): that damage is no frame, and is told apart by its pixels, all
// one colour, where a frame of the scene has the sky's gradient.
int TimeDialog(xcb_connection_t* connection, xcb_window_t root, int notify, char** command) {
  const uint32_t substructure = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &substructure);
  RoundTrip(connection);
  const auto launched = Clock::now();
  const pid_t program = Launch(command);
  if (program < 0) return Fail("cannot start the program");
  const auto end = launched + std::chrono::seconds(30);
  pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
  xcb_window_t dialog = XCB_NONE, view = XCB_NONE;
  std::uint32_t viewArea = 0;
  double mappedMs = 0, mappedProcessorMs = 0;
  Clock::time_point mapped;
  while (Clock::now() < end) {
    poll(&descriptor, 1, dialog != XCB_NONE && view == XCB_NONE ? 2 : 100);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const int type = event->response_type & 0x7F;
      if (type == XCB_MAP_NOTIFY && dialog == XCB_NONE) {
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (map->event == root && !map->override_redirect) {
          mapped = Clock::now();
          mappedMs = MsSince(launched);
          mappedProcessorMs = ProcessorMs(program);
          dialog = map->window;
        }
      } else if (type == notify && view != XCB_NONE) {
        const auto* report = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
        const double frameMs = MsSince(mapped);
        if (2u * report->area.width * report->area.height >= viewArea && !Uniform(connection, view)) {
          std::printf("%.0f ms, processor %.0f ms\n%.0f ms, processor %.0f ms\n", mappedMs, mappedProcessorMs, frameMs,
                      ProcessorMs(program));
          std::free(event);
          Stop(program);
          return 0;
        }
        xcb_damage_subtract(connection, report->damage, XCB_NONE, XCB_NONE);
      }
      std::free(event);
    }
    if (dialog != XCB_NONE && view == XCB_NONE) {
      const auto [deepest, depth] = DeepestBelow(connection, dialog);
      Reply reply(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, deepest), nullptr), &std::free);
      if (depth >= 2 && reply) {
        const auto* geometry = static_cast<xcb_get_geometry_reply_t*>(reply.get());
        view = deepest;
        viewArea = std::uint32_t(geometry->width) * geometry->height;
        xcb_damage_create(connection, xcb_generate_id(connection), view, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
      }
    }
    xcb_flush(connection);
    if (xcb_connection_has_error(connection)) return Fail("the display connection broke");
  }
  Stop(program);
  return Fail(dialog == XCB_NONE ? "no dialog within 30 s" : "no preview frame within 30 s");
}

}  // namespace

int main(int argc, char** argv) {
  const bool first = argc >= 3 && std::string(argv[1]) == "--first";
  const bool dialog = argc >= 3 && std::string(argv[1]) == "--dialog";
  if (!first && !dialog && (argc != 2 || std::atof(argv[1]) <= 0)) {
    std::fprintf(stderr,
                 "usage: %s SECONDS\n       %s --first PROGRAM [ARGUMENTS...]\n"
                 "       %s --dialog PROGRAM [ARGUMENTS...]\n",
                 argv[0], argv[0], argv[0]);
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
  const int notify = extension->first_event + XCB_DAMAGE_NOTIFY;
  if (dialog) return TimeDialog(connection, root, notify, argv + 2);
  const xcb_damage_damage_t damage = xcb_generate_id(connection);
  // Non-empty level: one report when the damaged region stops being empty; subtracting it
  // re-arms the report, so each present (one put of the whole window) counts once.
  xcb_damage_create(connection, damage, root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
  xcb_flush(connection);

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
    program = Launch(argv + 2);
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
          std::printf("%.0f ms, processor %.0f ms\n", MsSince(launched), ProcessorMs(program));
          std::free(event);
          Stop(program);
          return 0;
        }
      }
      std::free(event);
    }
    xcb_flush(connection);
    if (xcb_connection_has_error(connection)) return Fail("the display connection broke");
  }
  if (first) {
    Stop(program);
    return Fail("no frame within 30 s");
  }
  std::printf("%.2f\n", presents / seconds);
  xcb_disconnect(connection);
  return 0;
}
