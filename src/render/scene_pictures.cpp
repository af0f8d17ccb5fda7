// Preparing the glare and the sky on worker threads, and handing them to the scene set-up that asks for them.
#include "render/scene_pictures.h"

#include <future>
#include <system_error>
#include <vector>

#include "base/data_dir.h"
#include "render/pictures/picture_loader.h"

namespace halvarn {

namespace {

struct Preparation {
  std::string path;
  SurfaceDesc target;
  std::future<PreparedPicture> picture;
};

// Only the user-interface thread starts, takes and drops preparations.
std::vector<Preparation> preparations;

// The glare texture takes the cloud texture's format, the first one an OpenGL device accepts.
constexpr PixelFormat kGlareFormat = PixelFormat::A8R8G8B8;
constexpr PixelFormat kSkyFormat = PixelFormat::X8R8G8B8;

void Start(const char* file, SurfaceDesc target, PreparedPicture (*prepare)(const std::string&, SurfaceDesc)) {
  std::string path;
  if (!MakeDataPath(path, file)) return;
  try {
    preparations.push_back({path, target, std::async(std::launch::async, prepare, path, target)});
  } catch (const std::system_error&) {
    // No thread to be had: the set-up loads the picture itself.
  }
}

}  // namespace

void PrepareScenePictures(Size view) {
  if (view.width <= 0 || view.height <= 0 || !preparations.empty()) return;
  const auto width = static_cast<std::uint32_t>(view.width);
  const auto height = static_cast<std::uint32_t>(view.height);
  // The glare first: it takes the longer (a whole mip chain) and is the first one set up.
  Start("flare.png", {kGlareFormat, width, height}, PrepareTexturePicture);
  Start("sky.jpg", {kSkyFormat, width, height}, PrepareSurfacePicture);
}

std::optional<PreparedPicture> TakePreparedPicture(const std::string& path, SurfaceDesc target) {
  for (auto it = preparations.begin(); it != preparations.end(); ++it) {
    if (it->path == path && it->target.format == target.format && it->target.width == target.width &&
        it->target.height == target.height) {
      PreparedPicture picture = it->picture.get();
      preparations.erase(it);
      return picture;
    }
  }
  return std::nullopt;
}

void DropPreparedPictures() {
  // A future of std::async waits for its thread as it goes.
  preparations.clear();
}

}  // namespace halvarn
