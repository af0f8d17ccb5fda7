// Preparing the glare and the sky on a worker thread, and handing them to the scene set-up that asks for them.
#include "render/scene_pictures.h"

#include <exception>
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

struct Job {
  std::string path;
  SurfaceDesc target;
  PreparedPicture (*prepare)(const std::string&, SurfaceDesc);
  std::promise<PreparedPicture> picture;
};

void Run(std::vector<Job>& jobs) {
  for (Job& job : jobs) {
    try {
      job.picture.set_value(job.prepare(job.path, job.target));
    } catch (...) {
      job.picture.set_exception(std::current_exception());
    }
  }
}

}  // namespace

void ScenePictures::Prepare(Size view, const std::string& dataDir) {
  if (view.width <= 0 || view.height <= 0 || !preparations_.empty()) return;
  const auto width = static_cast<std::uint32_t>(view.width);
  const auto height = static_cast<std::uint32_t>(view.height);
  std::vector<Job> jobs;
  std::vector<Preparation> started;
  // The glare first: the set-up takes it first.
  for (const auto& [file, target, prepare] :
       {std::tuple{"flare.png", SurfaceDesc{kGlareFormat, width, height}, &PrepareTexturePicture},
        std::tuple{"sky.jpg", SurfaceDesc{kSkyFormat, width, height}, &PrepareSurfacePicture}}) {
    std::string path;
    if (!MakeDataPath(path, dataDir, file)) continue;
    jobs.push_back({path, target, prepare, {}});
    started.push_back({path, target, jobs.back().picture.get_future()});
  }
  try {
    preparing_ = std::async(std::launch::async, [jobs = std::move(jobs)]() mutable { Run(jobs); });
  } catch (const std::system_error&) {
    return;  // no thread to be had: the set-up loads the pictures itself
  }
  preparations_ = std::move(started);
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
  preparations_.clear();
  // A future of std::async waits for its thread as it goes.
  preparing_ = {};
}

}  // namespace halvarn
