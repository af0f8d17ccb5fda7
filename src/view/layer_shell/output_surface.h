// One output's layer-shell surface: placed and sized by the compositor, showing the frames it is given.
#pragma once
#include <cstdint>

#include "render/soft/soft_render_window.h"
#include "view/layer_shell/layer_shell_client.h"
#include "view/layer_shell/shm_buffers.h"

struct wl_surface;
struct zwlr_layer_surface_v1;

namespace halvarn {

// What the surface is to the compositor.
struct LayerRole {
  std::uint32_t layer = 0;                // zwlr_layer_shell_v1 layer: 0 background ... 3 overlay
  std::uint32_t keyboardInteractivity = 0;  // 0 none, 1 exclusive
  const char* nameSpace = "halvarn";      // how the compositor's rules and lockers tell it apart
  bool takesPointer = false;              // false: an empty input region, pointer and touch pass by
};

// Anchored to all four edges with no exclusive zone of its own (-1: it lies under panels too),
// so the compositor gives it the whole output; pointer and touch only when its role asks. Its pixel
// size is the configured size times the output's scale, and buffers carry that scale, so a
// HiDPI output gets a frame at its full resolution.
class OutputSurface final : public SoftRenderWindow {
 public:
  OutputSurface(LayerShellClient& client, const WaylandOutput& output, const LayerRole& role);
  ~OutputSurface() override;
  OutputSurface(const OutputSurface&) = delete;
  OutputSurface& operator=(const OutputSurface&) = delete;

  const WaylandOutput& Output() const { return output_; }
  // The compositor has given it a size; ShowFrame shows nothing before.
  bool Configured() const { return configured_.width > 0 && configured_.height > 0; }
  // The compositor has withdrawn it (its output is going): it never shows again.
  bool Closed() const { return closed_; }

  Size ClientSize() const override;
  // A frame shown now would reach the compositor: a buffer of the surface's size is free.
  bool HasFreeBuffer() const { return buffers_.HasFree(ClientSize()); }
  // Covers the surface with the frame (CoverWithFrame) in its next free buffer. A frame that
  // finds both buffers still held by the compositor is skipped on this surface, and so is one
  // before the first configure or after the close; false only when no buffer memory could be had.
  bool ShowFrame(const FramePixels& frame) override;

 private:
  static void Configure(void* data, zwlr_layer_surface_v1* layerSurface, std::uint32_t serial, std::uint32_t width,
                        std::uint32_t height);
  static void Close(void* data, zwlr_layer_surface_v1* layerSurface);

  const WaylandOutput& output_;
  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layerSurface_ = nullptr;
  ShmBuffers buffers_;
  Size configured_;  // surface units
  std::int32_t bufferScale_ = 1;
  bool closed_ = false;
};

}  // namespace halvarn
