// Preparing the glare and the sky on threads of their own, and handing them to the scene set-up that asks for them.
#include "render/scene_pictures.h"

#include <future>
#include <system_error>
#include <tuple>

#include "base/data_dir.h"
#include "render/pictures/picture_loader.h"

namespace halvarn {

namespace {

// The glare texture takes the cloud texture's format, the first one an OpenGL device accepts.
constexpr PixelFormat kGlareFormat = PixelFormat::A8R8G8B8;
constexpr PixelFormat kSkyFormat = PixelFormat::X8R8G8B8;

}  // namespace

void ScenePictures::Prepare(Size view, const std::string& dataDir) {
  if (view.width <= 0 || view.height <= 0 || !preparations_.empty()) return;
  const auto width = static_cast<std::uint32_t>(view.width);
  const auto height = static_cast<std::uint32_t>(view.height);
  for (const auto& [file, target, prepare] :
       {std::tuple{"flare.png", SurfaceDesc{kGlareFormat, width, height}, &PrepareTexturePicture},
        std::tuple{"sky.jpg", SurfaceDesc{kSkyFormat, width, height}, &PrepareSurfacePicture}}) {
    std::string path;
    if (!MakeDataPath(path, dataDir, file)) continue;
    try {
      preparations_.push_back({path, target, std::async(std::launch::async, prepare, path, target)});
    } catch (const std::system_error&) {
      return;  // no thread to be had: the set-up loads the rest itself
    }
  }
}

std::optional<PreparedPicture> ScenePictures::Take(const std::string& path, SurfaceDesc target) {
  for (auto it = preparations_.begin(); it != preparations_.end(); ++it) {
    if (it->path == path && it->target.format == target.format && it->target.width == target.width &&
        it->target.height == target.height) {
      PreparedPicture picture = it->picture.get();
      preparations_.erase(it);
      return picture;
    }
  }
  return std::nullopt;
}

void ScenePictures::Drop() {
  // A future of std::async waits for its thread as it goes.
  preparations_.clear();
}

}  // namespace halvarn
