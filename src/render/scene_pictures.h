// The scene's two pictures prepared on threads of their own while the window and the device are made.
#pragma once
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "render/graphics.h"
#include "render/pictures/prepared_picture.h"

namespace halvarn {

// A running saver's pictures in the making (RunningSaver::pictures). Only the user-interface
// thread starts, takes and drops preparations.
class ScenePictures {
 public:
  ScenePictures() = default;
  ~ScenePictures() { Drop(); }
  ScenePictures(const ScenePictures&) = delete;
  ScenePictures& operator=(const ScenePictures&) = delete;

  // Starts preparing "flare.png" (the glare texture) and "sky.jpg" (the sky image) of
  // dataDir for a view of width x height pixels, each on a thread of its own, in the formats
  // an OpenGL device gives them: the first cloud texture format and the X8R8G8B8 back buffer.
  // The user-interface thread mostly waits on the window system meanwhile, so the two share
  // the processors with it: the set-up then waits for the longer of the two, not their sum.
  // Nothing happens for an empty view or while an earlier preparation is still unclaimed;
  // a picture whose data path is too long, or for which no thread can be had, is left to the
  // set-up.
  void Prepare(Size view, const std::string& dataDir);

  // The picture prepared for exactly this path, size and format, once its thread is done
  // (whatever it found, failure included); nullopt when none was started for them, and the
  // caller loads the file itself.
  std::optional<PreparedPicture> Take(const std::string& path, SurfaceDesc target);

  // Waits for every preparation not taken and drops it.
  void Drop();

 private:
  struct Preparation {
    std::string path;
    SurfaceDesc target;
    std::future<PreparedPicture> picture;
  };
  std::vector<Preparation> preparations_;
};

}  // namespace halvarn
