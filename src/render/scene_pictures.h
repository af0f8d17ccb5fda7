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

  // Starts preparing "flare.png" (the glare texture) and then "sky.jpg" (the sky image) of
  // dataDir for a view of width x height pixels on a thread of their own, in the formats an
  // OpenGL device gives them: the first cloud texture format and the X8R8G8B8 back buffer.
  // One thread, in the order the set-up takes them: on two processors a thread each would
  // take time from the user-interface thread, which makes the window and the device
  // meanwhile. Nothing happens for an empty view, when no thread can be had, or while an
  // earlier preparation is still unclaimed; a picture whose data path is too long is left to
  // the set-up.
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
  // The thread that makes them, one after the other, in the order the set-up takes them.
  std::future<void> preparing_;
};

}  // namespace halvarn
