// The full-screen saver's signs of life on its layer-shell surfaces: keys, buttons, pointer motion and the keyboard leaving.
#pragma once
#include <memory>
#include <vector>

#include "view/layer_shell/layer_shell_client.h"

struct wl_keyboard;
struct wl_pointer;
struct wl_seat;

namespace halvarn {

// Listens on every seat the compositor had at the start. Life is seen on a key pressed, the
// left, middle or right button pressed, the pointer moving after its first motion (Wayland
// tells no global position: the first motion over the saver is the reference), and the
// keyboard focus leaving the saver's surfaces for another client's.
class SeatInput {
 public:
  explicit SeatInput(LayerShellClient& client);
  ~SeatInput();
  SeatInput(const SeatInput&) = delete;
  SeatInput& operator=(const SeatInput&) = delete;

  bool SawLife() const { return sawLife_; }

 private:
  struct Seat {
    SeatInput* input = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    bool moved = false;  // the pointer's reference motion has come
  };
  static void Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities);

  std::vector<std::unique_ptr<Seat>> seats_;
  bool sawLife_ = false;
};

}  // namespace halvarn
