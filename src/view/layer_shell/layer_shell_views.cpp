// Layer-shell views: a surface for each wanted output as it comes, dropped as it goes, all showing the scene's frame.
#include "view/layer_shell/layer_shell_views.h"

#include <algorithm>

namespace halvarn {

LayerShellViews::LayerShellViews(LayerShellClient& client, const LayerRole& role,
                                 std::optional<std::string> outputName)
    : client_(client), role_(role), outputName_(std::move(outputName)) {
  client_.onOutputAdded = [this](WaylandOutput& output) {
    if (outputName_ && output.name != *outputName_) return;
    surfaces_.push_back(std::make_unique<OutputSurface>(client_, output, role_));
  };
  client_.onOutputRemoved = [this](WaylandOutput& output) {
    std::erase_if(surfaces_, [&output](const auto& surface) { return &surface->Output() == &output; });
  };
  client_.AnnounceOutputs();
}

LayerShellViews::~LayerShellViews() {
  client_.onOutputAdded = nullptr;
  client_.onOutputRemoved = nullptr;
}

const OutputSurface* LayerShellViews::Primary() const {
  for (const auto& surface : surfaces_) {
    if (surface->Configured() && !surface->Closed()) return surface.get();
  }
  return nullptr;
}

Size LayerShellViews::ClientSize() const {
  const OutputSurface* primary = Primary();
  return primary ? primary->ClientSize() : Size{};
}

bool LayerShellViews::PrimaryHasFreeBuffer() const {
  const OutputSurface* primary = Primary();
  return primary && primary->HasFreeBuffer();
}

bool LayerShellViews::ShowFrame(const FramePixels& frame) {
  bool shown = true;
  for (const auto& surface : surfaces_) shown = surface->ShowFrame(frame) && shown;
  return shown;
}

void LayerShellViews::DropClosed() {
  std::erase_if(surfaces_, [](const auto& surface) { return surface->Closed(); });
}

}  // namespace halvarn
