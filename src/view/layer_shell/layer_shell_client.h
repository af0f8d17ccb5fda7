// The Wayland connection of the layer-shell views: the globals they need and the outputs as they come and go.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct zwlr_layer_shell_v1;

namespace halvarn {

// One output as the compositor describes it.
struct WaylandOutput {
  std::uint32_t globalName = 0;  // its name in the registry
  wl_output* output = nullptr;
  std::string name;            // "HDMI-A-1", "HEADLESS-2"; empty from compositors before wl_output 4
  std::int32_t scale = 1;      // buffer pixels per surface unit
  bool described = false;      // its first set of properties has arrived (wl_output.done)
};

class LayerShellClient {
 public:
  // Connects to the display of WAYLAND_DISPLAY and reads its globals and outputs. Null with
  // the reason in whyNot when there is no connection, or no compositor, shared memory or
  // layer shell on it.
  static std::unique_ptr<LayerShellClient> Connect(std::string& whyNot);
  ~LayerShellClient();
  LayerShellClient(const LayerShellClient&) = delete;
  LayerShellClient& operator=(const LayerShellClient&) = delete;

  // Called once for each output when its first description is complete (those present at
  // Connect included, once the caller sets the callback and calls AnnounceOutputs), and
  // before an output that goes away is destroyed.
  std::function<void(WaylandOutput&)> onOutputAdded;
  std::function<void(WaylandOutput&)> onOutputRemoved;
  void AnnounceOutputs();

  // Handles events until deadline (at least those already queued). False when the
  // connection broke or the compositor ended it for an error; whyNot says which.
  bool DispatchUntil(std::chrono::steady_clock::time_point deadline, std::string& whyNot);
  // Sends what is queued and waits until the compositor has handled it. False as above.
  bool Roundtrip(std::string& whyNot);

  wl_display* Display() const { return display_; }
  wl_compositor* Compositor() const { return compositor_; }
  wl_shm* Shm() const { return shm_; }
  zwlr_layer_shell_v1* LayerShell() const { return layerShell_; }
  // The seats present at Connect, bound but not listened to until a SeatInput does.
  const std::vector<wl_seat*>& Seats() const { return seats_; }

 private:
  explicit LayerShellClient(wl_display* display);
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
  struct OutputEntry;
  void AddOutput(std::uint32_t name, std::uint32_t version);
  void OutputDescribed(WaylandOutput& output);
  std::string Broken() const;

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  std::vector<std::unique_ptr<OutputEntry>> outputs_;
  std::vector<wl_seat*> seats_;
  bool announcing_ = false;
};

}  // namespace halvarn
