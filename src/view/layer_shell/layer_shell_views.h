// The layer-shell views of one run: a surface on every output (or on the one named), each drawing the scene at its own size.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/scene_resources.h"
#include "view/layer_shell/layer_shell_client.h"
#include "view/layer_shell/output_surface.h"

namespace halvarn {

struct RunningSaver;

// Every output gets a surface as it comes, and each surface its own device and scene objects at
// its own pixel size. The primary surface (the first one the compositor configured, kept for as
// long as its output lasts) holds the saver's scene (RunningSaver::scene) and drives each
// frame's steps; every other surface then draws the same state (DrawFurtherView). A surface
// whose output goes is dropped with its objects; when that was the primary, the next
// configured surface takes its place with the objects it already has (the cloud field goes
// on), or with a scene set up anew when it has none at its size yet.
class LayerShellViews final {
 public:
  // outputName: only the output of that name (wl_output.name), whenever it is there. saver
  // outlives the views.
  LayerShellViews(LayerShellClient& client, const LayerRole& role, std::optional<std::string> outputName,
                  RunningSaver& saver);
  // Releases every surface's objects, the saver's scene included.
  ~LayerShellViews();
  LayerShellViews(const LayerShellViews&) = delete;
  LayerShellViews& operator=(const LayerShellViews&) = delete;

  // One frame on every configured surface: the primary's scene set up first when it has none
  // at its size, then its frame, then the others', each set up at its size as it comes or
  // changes size (one such set-up a frame, none in a frame whose primary was just set up, so
  // that the first frame does not wait for them). Nothing while no surface is configured.
  // False only when the primary's scene cannot be set up (the set-up has said why).
  bool DrawFrame();

  // The primary surface's pixel size; empty while no surface is configured.
  Size PrimarySize() const;
  bool HasSurfaces() const { return !views_.empty(); }
  // The compositor holds every buffer of the primary surface (see OutputSurface::HasFreeBuffer);
  // false while there is no primary.
  bool PrimaryBuffersHeld() const;

 private:
  struct OutputView;
  // Drops the views that match, releasing the saver's scene first when the primary is among them.
  void Drop(const std::function<bool(const OutputView&)>& match);
  OutputView* FirstConfigured() const;
  bool PreparePrimary();
  void DrawFurtherViews(bool maySetUp);

  LayerShellClient& client_;
  LayerRole role_;
  std::optional<std::string> outputName_;
  RunningSaver& saver_;
  std::vector<std::unique_ptr<OutputView>> views_;
  OutputView* primary_ = nullptr;  // whose objects are saver_.scene; null while it has none
};

}  // namespace halvarn
