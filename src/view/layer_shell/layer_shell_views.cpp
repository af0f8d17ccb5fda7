// Layer-shell views: a surface for each wanted output as it comes, dropped with its scene objects as it goes, each drawing at its own size.
#include "view/layer_shell/layer_shell_views.h"

#include <algorithm>
#include <utility>

#include "render/frame.h"
#include "render/running_saver.h"

namespace halvarn {

namespace {
bool SameSize(Size a, Size b) { return a.width == b.width && a.height == b.height; }
}  // namespace

// A surface and the scene objects it draws with while it is not the primary (the primary's are
// the saver's scene). sceneSize is the pixel size they were last tried at.
struct LayerShellViews::OutputView {
  std::unique_ptr<OutputSurface> surface;
  SceneResources scene;
  Size sceneSize;
  bool sceneReady = false;

  ~OutputView() { ReleaseScene(scene); }
  bool Drawable() const { return surface->Configured() && !surface->Closed(); }
};

LayerShellViews::LayerShellViews(LayerShellClient& client, const LayerRole& role,
                                 std::optional<std::string> outputName, RunningSaver& saver)
    : client_(client), role_(role), outputName_(std::move(outputName)), saver_(saver) {
  client_.onOutputAdded = [this](WaylandOutput& output) {
    if (outputName_ && output.name != *outputName_) return;
    auto view = std::make_unique<OutputView>();
    view->surface = std::make_unique<OutputSurface>(client_, output, role_);
    views_.push_back(std::move(view));
  };
  client_.onOutputRemoved = [this](WaylandOutput& output) {
    Drop([&output](const OutputView& view) { return &view.surface->Output() == &output; });
  };
  client_.AnnounceOutputs();
}

LayerShellViews::~LayerShellViews() {
  client_.onOutputAdded = nullptr;
  client_.onOutputRemoved = nullptr;
  Drop([](const OutputView&) { return true; });
}

void LayerShellViews::Drop(const std::function<bool(const OutputView&)>& match) {
  // The saver's device presents into the primary's surface: it goes before the surface does.
  if (primary_ && match(*primary_)) {
    ReleaseScene(saver_.scene);
    primary_ = nullptr;
  }
  std::erase_if(views_, [&match](const auto& view) { return match(*view); });
}

LayerShellViews::OutputView* LayerShellViews::FirstConfigured() const {
  for (const auto& view : views_) {
    if (view->Drawable()) return view.get();
  }
  return nullptr;
}

Size LayerShellViews::PrimarySize() const {
  const OutputView* primary = primary_ ? primary_ : FirstConfigured();
  return primary ? primary->surface->ClientSize() : Size{};
}

bool LayerShellViews::PrimaryBuffersHeld() const {
  const OutputView* primary = primary_ ? primary_ : FirstConfigured();
  return primary && !primary->surface->Closed() && !primary->surface->HasFreeBuffer();
}

bool LayerShellViews::PreparePrimary() {
  if (!primary_) {
    primary_ = FirstConfigured();
    if (!primary_) return true;
    // Its own objects become the saver's scene when they fit its size: the frames go on from
    // the same cloud field and texture, with no picture decoded again.
    std::swap(saver_.scene, primary_->scene);
    ReleaseScene(primary_->scene);
    if (primary_->sceneReady && SameSize(primary_->sceneSize, primary_->surface->ClientSize())) return true;
    primary_->sceneSize = {};
  }
  const Size size = primary_->surface->ClientSize();
  if (SameSize(size, primary_->sceneSize)) return true;
  // The first configure, or the output's size or scale changed: the scene anew at that size.
  primary_->sceneSize = size;
  primary_->sceneReady = InitScene(*primary_->surface, saver_);
  // The set-up read the settings again, and a new cloud texture size is not the one the
  // others copy into: they are set up again too.
  for (const auto& view : views_) {
    if (view.get() != primary_) view->sceneSize = {};
  }
  return primary_->sceneReady;
}

void LayerShellViews::DrawFurtherViews(bool maySetUp) {
  for (const auto& view : views_) {
    if (view.get() == primary_ || !view->Drawable()) continue;
    const Size size = view->surface->ClientSize();
    if (maySetUp && !SameSize(size, view->sceneSize)) {
      // A failure leaves the output blank until its size changes.
      view->sceneSize = size;
      view->sceneReady = SetUpFurtherView(*view->surface, saver_, view->scene);
      if (!view->sceneReady) ReleaseScene(view->scene);
      maySetUp = false;
    }
    if (view->sceneReady) DrawFurtherView(saver_, view->scene);
  }
}

bool LayerShellViews::DrawFrame() {
  Drop([](const OutputView& view) { return view.surface->Closed(); });
  const bool hadScene = primary_ && primary_->sceneReady &&
                        SameSize(primary_->sceneSize, primary_->surface->ClientSize());
  if (!PreparePrimary()) return false;
  if (!primary_) return true;  // no output to draw on (none configured yet, or all gone): wait for one
  if (RenderFrame(saver_)) DrawFurtherViews(/*maySetUp=*/hadScene);
  return true;
}

}  // namespace halvarn
