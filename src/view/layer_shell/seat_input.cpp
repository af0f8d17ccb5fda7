// Listening to the seats' keyboards and pointers for the first sign of life.
#include "view/layer_shell/seat_input.h"

#include <unistd.h>
#include <wayland-client.h>

namespace halvarn {

namespace {

// The buttons that end the saver (linux/input-event-codes.h: BTN_LEFT, BTN_RIGHT, BTN_MIDDLE).
constexpr std::uint32_t kButtonLeft = 0x110;
constexpr std::uint32_t kButtonRight = 0x111;
constexpr std::uint32_t kButtonMiddle = 0x112;

}  // namespace

// Every seat shares the one static listener, and each gets its own heap-allocated Seat as the
// listener's data, so that pointer stays fixed however often seats_ grows.
SeatInput::SeatInput(LayerShellClient& client) {
  static const wl_seat_listener listener = {
      .capabilities = &SeatInput::Capabilities,
      .name = [](void*, wl_seat*, const char*) {},
  };
  // Only the seats the client knows now are listened to; a seat announced later never gets a
  // listener here.
  for (wl_seat* seat : client.Seats()) {
    auto entry = std::make_unique<Seat>();
    entry->input = this;
    entry->seat = seat;
    wl_seat_add_listener(seat, &listener, entry.get());
    seats_.push_back(std::move(entry));
  }
}

SeatInput::~SeatInput() {
  for (const auto& seat : seats_) {
    // The release requests exist only from that protocol version on; an older seat's objects are
    // just destroyed on the client side.
    const bool releases = wl_seat_get_version(seat->seat) >= WL_KEYBOARD_RELEASE_SINCE_VERSION;
    if (seat->keyboard) releases ? wl_keyboard_release(seat->keyboard) : wl_keyboard_destroy(seat->keyboard);
    if (seat->pointer) releases ? wl_pointer_release(seat->pointer) : wl_pointer_destroy(seat->pointer);
  }
}

// The compositor can send capabilities more than once; the null checks keep a single keyboard and
// a single pointer per seat however often a capability is announced again.
void SeatInput::Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
  auto* entry = static_cast<Seat*>(data);
  // Every event gets a handler, empty where the event is of no use, because the dispatcher calls
  // whichever entry an event maps to.
  static const wl_keyboard_listener keyboardListener = {
      // The keymap's file is of no use: any key ends the saver, whatever it means.
      .keymap = [](void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) { close(fd); },
      .enter = [](void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {},
      .leave = [](void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
        // The keyboard leaving means the focus has gone to another surface, which counts as life
        // just like a key.
        static_cast<Seat*>(data)->input->sawLife_ = true;
      },
      .key = [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state) {
        // Only a press counts, so releasing a key already held down when the saver appeared does
        // not end it.
        if (state == WL_KEYBOARD_KEY_STATE_PRESSED) static_cast<Seat*>(data)->input->sawLife_ = true;
      },
      .modifiers = [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                      std::uint32_t) {},
      .repeat_info = [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
  };
  static const wl_pointer_listener pointerListener = {
      .enter = [](void*, wl_pointer*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {},
      .leave = [](void*, wl_pointer*, std::uint32_t, wl_surface*) {},
      .motion = [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {
        // Per seat: the first motion only sets moved and counts for nothing; the second, to any
        // position, counts. So entering the surface and then one further move ends the saver.
        auto* moved = static_cast<Seat*>(data);
        if (moved->moved) moved->input->sawLife_ = true;
        moved->moved = true;
      },
      .button = [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button, std::uint32_t state) {
        // Any other button, such as a side button, is ignored, and so is the release of one of
        // these three.
        const bool ending = button == kButtonLeft || button == kButtonRight || button == kButtonMiddle;
        if (ending && state == WL_POINTER_BUTTON_STATE_PRESSED) static_cast<Seat*>(data)->input->sawLife_ = true;
      },
      .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
      .frame = [](void*, wl_pointer*) {},
      .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
      .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
      .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
      .axis_value120 = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
  };
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !entry->keyboard) {
    entry->keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(entry->keyboard, &keyboardListener, entry);
  }
  if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !entry->pointer) {
    entry->pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(entry->pointer, &pointerListener, entry);
  }
}

}  // namespace halvarn
