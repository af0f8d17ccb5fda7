// An output's layer surface: its set-up, the compositor's configure and close, and showing a frame in a shm buffer.
#include "view/layer_shell/output_surface.h"

#include <wayland-client.h>

#include <algorithm>

#include "view/layer_shell/frame_cover.h"
#include "view/layer_shell/wlr_layer_shell_client.h"

namespace halvarn {

OutputSurface::OutputSurface(LayerShellClient& client, const WaylandOutput& output, const LayerRole& role)
    : output_(output), buffers_(client.Shm()) {
  surface_ = wl_compositor_create_surface(client.Compositor());
  if (!role.takesPointer) {
    // An empty input region: the surface never receives pointer or touch events; over a
    // wallpaper they belong to the desktop itself.
    wl_region* nothing = wl_compositor_create_region(client.Compositor());
    wl_surface_set_input_region(surface_, nothing);
    wl_region_destroy(nothing);
  }
  layerSurface_ =
      zwlr_layer_shell_v1_get_layer_surface(client.LayerShell(), surface_, output.output, role.layer, role.nameSpace);
  static const zwlr_layer_surface_v1_listener listener = {.configure = &OutputSurface::Configure,
                                                          .closed = &OutputSurface::Close};
  zwlr_layer_surface_v1_add_listener(layerSurface_, &listener, this);
  zwlr_layer_surface_v1_set_anchor(layerSurface_,
                                   ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  // Size 0 x 0 with all edges anchored: the compositor picks the size, the whole output.
  zwlr_layer_surface_v1_set_size(layerSurface_, 0, 0);
  zwlr_layer_surface_v1_set_exclusive_zone(layerSurface_, -1);
  zwlr_layer_surface_v1_set_keyboard_interactivity(layerSurface_, role.keyboardInteractivity);
  // The first commit carries no buffer; the compositor answers with a configure.
  wl_surface_commit(surface_);
}

OutputSurface::~OutputSurface() {
  zwlr_layer_surface_v1_destroy(layerSurface_);
  wl_surface_destroy(surface_);
}

void OutputSurface::Configure(void* data, zwlr_layer_surface_v1* layerSurface, std::uint32_t serial,
                              std::uint32_t width, std::uint32_t height) {
  auto* self = static_cast<OutputSurface*>(data);
  zwlr_layer_surface_v1_ack_configure(layerSurface, serial);
  // Sizes beyond what a buffer can hold are refused by ShmBuffers; these fit an int.
  self->configured_ = {static_cast<std::int32_t>(std::min<std::uint32_t>(width, 1u << 16)),
                       static_cast<std::int32_t>(std::min<std::uint32_t>(height, 1u << 16))};
}

void OutputSurface::Close(void* data, zwlr_layer_surface_v1*) { static_cast<OutputSurface*>(data)->closed_ = true; }

Size OutputSurface::ClientSize() const {
  return {configured_.width * output_.scale, configured_.height * output_.scale};
}

bool OutputSurface::ShowFrame(const FramePixels& frame) {
  if (!Configured() || closed_) return true;
  bool failed = false;
  ShmBuffers::Buffer* buffer = buffers_.NextFree(ClientSize(), failed);
  if (!buffer) return !failed;
  CoverWithFrame(frame, buffer->pixels, buffer->pitch, buffer->size);
  if (bufferScale_ != output_.scale) {
    bufferScale_ = output_.scale;
    wl_surface_set_buffer_scale(surface_, bufferScale_);
  }
  wl_surface_attach(surface_, buffer->buffer, 0, 0);
  wl_surface_damage_buffer(surface_, 0, 0, buffer->size.width, buffer->size.height);
  wl_surface_commit(surface_);
  return true;
}

}  // namespace halvarn
