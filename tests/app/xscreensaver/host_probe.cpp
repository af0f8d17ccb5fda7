// Test helper for scripts: asks whether a host's window shows the saver at work.
//   host_probe drawn WINDOW      exit 0 when the window's one child fills it and shows the sky
//   host_probe animating WINDOW  exit 0 when its pixels change within 5 s
// WINDOW in hexadecimal ("0x...") or decimal. Exit 1 when not, 2 on bad usage or no display.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/stand_in_host.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: host_probe drawn|animating WINDOW\n");
    return 2;
  }
  const std::string question = argv[1];
  const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
  halvarn::test::HostDisplay display;
  if (!display.Connected()) {
    std::fprintf(stderr, "host_probe: no X display\n");
    return 2;
  }
  const auto [width, height] = display.Size(window);
  const halvarn::test::PixelStats stats = display.Stats(window, 0, 0, width, height);
  std::printf("%dx%d, %zu children, mean red %.0f green %.0f blue %.0f, spread %.1f\n", width, height,
              display.Children(window).size(), stats.meanRed, stats.meanGreen, stats.meanBlue, stats.spread);
  if (question == "drawn") return display.ViewDrawn(window) ? 0 : 1;
  if (question == "animating") return display.Animating(window) ? 0 : 1;
  std::fprintf(stderr, "host_probe: unknown question %s\n", question.c_str());
  return 2;
}
