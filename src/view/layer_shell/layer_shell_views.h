// The layer-shell views of one run: a surface on every output (or on the one named), and the window the scene draws into.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/soft/soft_render_window.h"
#include "view/layer_shell/layer_shell_client.h"
#include "view/layer_shell/output_surface.h"

namespace halvarn {

// The scene draws one frame, at the size of the primary surface (the first one the compositor
// has configured, in the order the outputs came); every surface shows that frame, the others
// scaled to cover their own size with the aspect kept (CoverWithFrame). Outputs that come
// later get a surface of their own; a surface whose output goes is dropped, and when that was
// the primary the next one takes its place (ClientSize changes, and the scene is set up anew
// at the new size by its owner).
class LayerShellViews final : public SoftRenderWindow {
 public:
  // outputName: only the output of that name (wl_output.name), whenever it is there.
  LayerShellViews(LayerShellClient& client, const LayerRole& role, std::optional<std::string> outputName);
  ~LayerShellViews() override;
  LayerShellViews(const LayerShellViews&) = delete;
  LayerShellViews& operator=(const LayerShellViews&) = delete;

  // The primary surface's pixel size; empty while no surface is configured.
  Size ClientSize() const override;
  // Shows frame on every configured surface; false when any of them could not.
  bool ShowFrame(const FramePixels& frame) override;

  // The primary surface has a buffer free for a frame (see OutputSurface::HasFreeBuffer);
  // false while there is no primary.
  bool PrimaryHasFreeBuffer() const;

  // Surfaces the compositor closed are dropped (their outputs are going).
  void DropClosed();
  bool HasSurfaces() const { return !surfaces_.empty(); }

 private:
  const OutputSurface* Primary() const;

  LayerShellClient& client_;
  LayerRole role_;
  std::optional<std::string> outputName_;
  std::vector<std::unique_ptr<OutputSurface>> surfaces_;
};

}  // namespace halvarn
