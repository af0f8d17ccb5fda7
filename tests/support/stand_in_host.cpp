// Stand-in host windows over plain xcb, so the test shares no code with the saver's own X11 layer.
#include "support/stand_in_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "support/xcb_queries.h"

namespace halvarn::test {

// Leaves connection_ null when all 50 attempts fail, about five seconds of 100 ms pauses;
// Connected() then reports false, and the other methods assume a connection and a screen.
HostDisplay::HostDisplay() {
  // An X server without clients resets itself, and refuses connections while it does (as
  // between two tests): try again for a few seconds.
  for (int attempt = 0; attempt < 50 && !connection_; ++attempt) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(connection)) {
      connection_ = connection;
      break;
    }
    // A failed xcb_connect still returns a connection object, which has to be disconnected to free
    // it before the next try.
    xcb_disconnect(connection);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!connection_) return;
  // Takes the display's first screen; every host is created under its root.
  screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
}

HostDisplay::~HostDisplay() {
  if (connection_) xcb_disconnect(connection_);
}

xcb_window_t HostDisplay::CreateHost(int x, int y, int width, int height) {
  const xcb_window_t host = xcb_generate_id(connection_);
  // The values follow the order of the mask bits below: background pixel, override-redirect, event
  // mask. Override-redirect keeps a window manager from moving or decorating the host, and the
  // event mask lets the test see structure changes and button presses on the host itself.
  const std::uint32_t values[] = {screen_->black_pixel, 1,
                                  XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_BUTTON_PRESS};
  // Position and size are narrowed to X's 16-bit fields; the checked request returns its error
  // here rather than as an event.
  const auto cookie = xcb_create_window_checked(
      connection_, XCB_COPY_FROM_PARENT, host, screen_->root, static_cast<std::int16_t>(x),
      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  // Any error, such as a zero width, gives 0 so the test can assert on it; the owned error reply
  // is freed at once.
  if (auto error = Own(xcb_request_check(connection_, cookie))) return 0;
  xcb_map_window(connection_, host);
  // The round trip makes the host exist and be mapped on the server before the test hands its id
  // to the saver.
  Sync();
  return host;
}

void HostDisplay::Sync() { RoundTrip(connection_); }

void HostDisplay::ResizeHost(xcb_window_t host, int width, int height) {
  const std::uint32_t values[] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
  xcb_configure_window(connection_, host, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  Sync();
}

void HostDisplay::DestroyHost(xcb_window_t host) {
  xcb_destroy_window(connection_, host);
  Sync();
}

bool HostDisplay::ButtonPressReaches(xcb_window_t host, int timeoutMs) {
  // Checks at 0, 20, 40 ms and so on up to timeoutMs, e.g. 1000 gives 51 checks and at most about
  // 1020 ms of waiting.
  for (int waited = 0; waited <= timeoutMs; waited += 20) {
    while (auto event = Own(xcb_poll_for_event(connection_))) {
      // Masking the top bit also counts presses sent by another client; events of every other type
      // are dropped, so each call empties the queue.
      if ((event->response_type & 0x7F) != XCB_BUTTON_PRESS) continue;
      if (reinterpret_cast<const xcb_button_press_event_t*>(event.get())->event == host) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::vector<xcb_window_t> HostDisplay::Children(xcb_window_t window) { return halvarn::test::Children(connection_, window); }

bool HostDisplay::IsMapped(xcb_window_t window) { return IsViewable(connection_, window); }

std::vector<xcb_window_t> HostDisplay::MappedTopLevels() {
  std::vector<xcb_window_t> mapped;
  // Only direct children of the root are tested, so a mapped child of a top-level window is never
  // listed.
  for (const xcb_window_t window : Children(screen_->root)) {
    if (IsMapped(window)) mapped.push_back(window);
  }
  return mapped;
}

std::pair<int, int> HostDisplay::Size(xcb_window_t window) {
  const auto geometry = Geometry(connection_, window);
  if (!geometry) return {0, 0};
  return {geometry->width, geometry->height};
}

// Z-pixmap with an all-ones plane mask takes every plane; when the server answers with an error
// there is no reply, and the result is an empty vector.
std::vector<std::uint8_t> HostDisplay::Pixels(xcb_window_t window, int x, int y, int width, int height) {
  auto image = Own(xcb_get_image_reply(
      connection_,
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height), ~0u),
      nullptr));
  if (!image) return {};
  const std::uint8_t* data = xcb_get_image_data(image.get());
  return {data, data + xcb_get_image_data_length(image.get())};
}

PixelStats HostDisplay::Stats(xcb_window_t window, int x, int y, int width, int height) {
  // Depth 24 in Z format: four bytes a pixel, blue, green, red, unused.
  const std::vector<std::uint8_t> pixels = Pixels(window, x, y, width, height);
  PixelStats stats;
  // Bytes that do not fill a whole pixel are ignored; with no pixels every statistic stays 0.
  const std::size_t count = pixels.size() / 4;
  if (count == 0) return stats;
  double sum[3] = {}, squares = 0;
  for (std::size_t i = 0; i < count; ++i) {
    for (int channel = 0; channel < 3; ++channel) {
      const double value = pixels[i * 4 + static_cast<std::size_t>(channel)];
      sum[channel] += value;
      // One sum of squares over all three channels, so spread measures how far every channel value
      // lies from their common mean.
      squares += value * value;
    }
  }
  stats.meanBlue = sum[0] / static_cast<double>(count);
  stats.meanGreen = sum[1] / static_cast<double>(count);
  stats.meanRed = sum[2] / static_cast<double>(count);
  const double mean = (sum[0] + sum[1] + sum[2]) / (3.0 * static_cast<double>(count));
  // Variance is the mean of squares minus the square of the mean, clamped at 0 against rounding.
  // Example: one black and one white pixel give mean 127.5, mean of squares 32512.5, variance
  // 16256.25, spread 127.5.
  stats.spread = std::sqrt(std::max(0.0, squares / (3.0 * static_cast<double>(count)) - mean * mean));
  return stats;
}

bool HostDisplay::ShowsSky(xcb_window_t window, int x, int y, int width, int height) {
  const PixelStats stats = Stats(window, x, y, width, height);
  // A flat black host has spread 0 and fails; meanBlue 120, meanRed 100 and spread 30 pass.
  return stats.meanBlue > stats.meanRed + 10 && stats.spread > 8;
}

bool HostDisplay::ViewDrawn(xcb_window_t host) {
  const auto children = Children(host);
  // Exactly one child is expected; a second child, or an unmapped one, fails at once.
  if (children.size() != 1 || !IsMapped(children[0])) return false;
  const auto [width, height] = Size(host);
  // The child must match the host's size, and the whole host region is sampled because Pixels
  // includes child windows.
  return Size(children[0]) == std::make_pair(width, height) && ShowsSky(host, 0, 0, width, height);
}

bool HostDisplay::Animating(xcb_window_t window, int limitMs) {
  const auto [width, height] = Size(window);
  // The first capture is the reference; a later capture differing in any byte or in length counts
  // as a new frame.
  const std::vector<std::uint8_t> first = Pixels(window, 0, 0, width, height);
  // Polls every 50 ms, so the default 5000 ms allows up to 100 further captures.
  for (int waited = 0; waited < limitMs; waited += 50) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (Pixels(window, 0, 0, width, height) != first) return true;
  }
  return false;
}

std::string Hex(xcb_window_t window) {
  char text[16];
  // Upper-case hex digits with a 0x prefix; a 32-bit id needs at most 10 characters plus the
  // terminator, within the 16.
  std::snprintf(text, sizeof text, "0x%X", window);
  return text;
}

std::string Decimal(xcb_window_t window) { return std::to_string(window); }

}  // namespace halvarn::test
