// The layer-shell views' Wayland connection: binding the globals, following the outputs, the event loop's wait.
#include "view/layer_shell/layer_shell_client.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "view/layer_shell/wlr_layer_shell_client.h"

namespace halvarn {

// wl_output 4 names the output; 2 brings the scale and the end of a description.
constexpr std::uint32_t kOutputVersion = 4;
// 3 adds the shell's own destroy request, which is all this client asks beyond version 1.
constexpr std::uint32_t kLayerShellVersion = 3;
// 5 brings wl_pointer.frame and the axis events, which SeatInput ignores; nothing later is asked.
constexpr std::uint32_t kSeatVersion = 5;

// Pairs an output with its client because the static wl_output listener receives only this entry
// as its data, and `done` must reach OutputDescribed. Entries live on the heap behind unique_ptr,
// so the address given to the listener stays put while outputs_ grows or shrinks.
struct LayerShellClient::OutputEntry {
  WaylandOutput output;
  LayerShellClient* client = nullptr;
};

namespace {

// Used only in messages. It names WAYLAND_DISPLAY, or "wayland-0" when that is unset or empty,
// which is the same default wl_display_connect(nullptr) falls back to.
std::string DisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name && *name ? name : "wayland-0";
}

}  // namespace

LayerShellClient::LayerShellClient(wl_display* display) : display_(display) {}

// Outputs and seats bound at a version with a release request send it; older ones only drop the
// client-side proxy. The remaining globals and the registry go next, and the display is
// disconnected last because every proxy belongs to it.
LayerShellClient::~LayerShellClient() {
  for (const auto& entry : outputs_) {
    if (wl_output_get_version(entry->output.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
      wl_output_release(entry->output.output);
    } else {
      wl_output_destroy(entry->output.output);
    }
  }
  for (wl_seat* seat : seats_) {
    if (wl_seat_get_version(seat) >= WL_SEAT_RELEASE_SINCE_VERSION) {
      wl_seat_release(seat);
    } else {
      wl_seat_destroy(seat);
    }
  }
  if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

// The client exists before any round trip so that Global and GlobalRemove receive a live pointer.
// On every failure path the unique_ptr's destructor unbinds whatever was bound and disconnects.
std::unique_ptr<LayerShellClient> LayerShellClient::Connect(std::string& whyNot) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    whyNot = "cannot connect to the Wayland display \"" + DisplayName() + "\"";
    return nullptr;
  }
  std::unique_ptr<LayerShellClient> client(new LayerShellClient(display));
  // Static because the registry keeps a pointer to its listener for as long as it lives.
  static const wl_registry_listener listener = {.global = &LayerShellClient::Global,
                                                .global_remove = &LayerShellClient::GlobalRemove};
  client->registry_ = wl_display_get_registry(display);
  wl_registry_add_listener(client->registry_, &listener, client.get());
  // The first round trip brings the globals, the second the outputs' descriptions.
  if (!client->Roundtrip(whyNot) || !client->Roundtrip(whyNot)) return nullptr;
  // A compositor offered below version 4 is never bound, so such a display also ends here.
  if (!client->compositor_ || !client->shm_) {
    whyNot = "the Wayland display \"" + DisplayName() + "\" offers no compositor or shared memory";
    return nullptr;
  }
  if (!client->layerShell_) {
    whyNot = "the compositor offers no layer shell (zwlr_layer_shell_v1), which a wallpaper needs: sway, "
             "Hyprland, river, labwc, Wayfire and KWin offer it; GNOME and Weston do not";
    return nullptr;
  }
  return client;
}

// Each interface is bound at the lower of the offered version and the highest this client asks
// for. Only the first compositor, shm and layer shell are kept. Every output and every seat is
// bound.
void LayerShellClient::Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                              std::uint32_t version) {
  auto* client = static_cast<LayerShellClient*>(data);
  const auto bind = [&](const wl_interface* wanted, std::uint32_t highest) {
    return wl_registry_bind(registry, name, wanted, std::min(version, highest));
  };
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !client->compositor_) {
    // Version 4 brings wl_surface.damage_buffer.
    if (version >= 4) client->compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !client->shm_) {
    client->shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && !client->layerShell_) {
    client->layerShell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, kLayerShellVersion));
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    client->AddOutput(name, version);
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
    client->seats_.push_back(static_cast<wl_seat*>(bind(&wl_seat_interface, kSeatVersion)));
  }
}

// Only outputs are followed; a removed seat or any other global is ignored. The entry is moved out
// before the erase, so onOutputRemoved sees a live WaylandOutput that is no longer listed. It is
// called only for described outputs, the only ones onOutputAdded is ever given.
void LayerShellClient::GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto* client = static_cast<LayerShellClient*>(data);
  const auto gone = std::find_if(client->outputs_.begin(), client->outputs_.end(),
                                 [name](const auto& entry) { return entry->output.globalName == name; });
  if (gone == client->outputs_.end()) return;
  std::unique_ptr<OutputEntry> entry = std::move(*gone);
  client->outputs_.erase(gone);
  if (entry->output.described && client->onOutputRemoved) client->onOutputRemoved(entry->output);
  if (wl_output_get_version(entry->output.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(entry->output.output);
  } else {
    wl_output_destroy(entry->output.output);
  }
}

// Binds at most version 4. For example, an output offered at version 3 is bound at 3, so `name`
// never arrives and the name stays empty.
void LayerShellClient::AddOutput(std::uint32_t name, std::uint32_t version) {
  // Without wl_output.done (version 1) a description never ends: such outputs are not used.
  if (version < WL_OUTPUT_DONE_SINCE_VERSION) return;
  auto entry = std::make_unique<OutputEntry>();
  entry->client = this;
  entry->output.globalName = name;
  entry->output.output = static_cast<wl_output*>(
      wl_registry_bind(registry_, name, &wl_output_interface, std::min(version, kOutputVersion)));
  // Static so that every output shares one listener. Geometry, mode and description carry nothing
  // this client uses, but each gets a handler because the bound version may send any of them.
  static const wl_output_listener listener = {
      .geometry = [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                     const char*, const char*, std::int32_t) {},
      .mode = [](void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {},
      .done =
          [](void* data, wl_output*) {
            auto* described = static_cast<OutputEntry*>(data);
            described->client->OutputDescribed(described->output);
          },
      .scale = [](void* data, wl_output*, std::int32_t factor) {
        // Held at 1 or more, so a zero or negative factor never becomes the scale.
        static_cast<OutputEntry*>(data)->output.scale = std::max(1, factor);
      },
      .name = [](void* data, wl_output*, const char* text) { static_cast<OutputEntry*>(data)->output.name = text; },
      .description = [](void*, wl_output*, const char*) {},
  };
  wl_output_add_listener(entry->output.output, &listener, entry.get());
  outputs_.push_back(std::move(entry));
}

// Only the first `done` counts as an addition. Before AnnounceOutputs has run, an output is only
// marked here and is announced later by that call.
void LayerShellClient::OutputDescribed(WaylandOutput& output) {
  // Later descriptions (a new scale) change the fields in place; the views read them.
  if (output.described) return;
  output.described = true;
  if (announcing_ && onOutputAdded) onOutputAdded(output);
}

// Setting the flag first means an output whose description ends during a later dispatch is
// announced at its `done`, while those already described are announced here once.
void LayerShellClient::AnnounceOutputs() {
  announcing_ = true;
  // A copy: a handler may make requests, never remove outputs, but keep the loop plain.
  std::vector<WaylandOutput*> present;
  for (const auto& entry : outputs_) {
    if (entry->output.described) present.push_back(&entry->output);
  }
  for (WaylandOutput* output : present) {
    if (onOutputAdded) onOutputAdded(*output);
  }
}

// EPROTO means the compositor sent a protocol error, whose interface and code are reported; any
// other error counts as a broken connection.
std::string LayerShellClient::Broken() const {
  const int error = wl_display_get_error(display_);
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
    return "the compositor ended the connection for a protocol error (" +
           std::string(interface ? interface->name : "unknown interface") + ", code " + std::to_string(code) + ")";
  }
  return "the connection to the Wayland display \"" + DisplayName() + "\" broke";
}

bool LayerShellClient::Roundtrip(std::string& whyNot) {
  if (wl_display_roundtrip(display_) >= 0) return true;
  whyNot = Broken();
  return false;
}

// A read follows the prepare_read, read_events and cancel_read protocol, so the queue is never
// read without being prepared. For example, with 16.2 ms left the wait rounds up to 17 ms; once
// the deadline has passed the wait is 0, so queued events are still handled once before true.
bool LayerShellClient::DispatchUntil(std::chrono::steady_clock::time_point deadline, std::string& whyNot) {
  for (;;) {
    // prepare_read refuses while events wait in the queue, so those are dispatched until the queue
    // is empty.
    while (wl_display_prepare_read(display_) != 0) {
      if (wl_display_dispatch_pending(display_) < 0) {
        whyNot = Broken();
        return false;
      }
    }
    // A full socket (EAGAIN) is flushed on a later turn; other errors show when reading.
    wl_display_flush(display_);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd watched = {wl_display_get_fd(display_), POLLIN, 0};
    const int ready = poll(&watched, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
    // On a timeout or a signal the prepared read is cancelled. EINTR only leads to another turn of
    // the loop.
    if (ready <= 0) {
      wl_display_cancel_read(display_);
      if (ready < 0 && errno != EINTR) {
        whyNot = Broken();
        return false;
      }
    } else if (wl_display_read_events(display_) < 0) {
      whyNot = Broken();
      return false;
    }
    if (wl_display_dispatch_pending(display_) < 0) {
      whyNot = Broken();
      return false;
    }
    // Reached only after a dispatch, so every call handles at least what was queued.
    if (std::chrono::steady_clock::now() >= deadline) return true;
  }
}

}  // namespace halvarn
