// The scene's two pictures prepared on threads of their own while the window and the device are made.
#pragma once
#include <optional>
#include <string>

#include "render/graphics.h"
#include "render/pictures/prepared_picture.h"

namespace halvarn {

// Starts preparing "flare.png" (the glare texture) and then "sky.jpg" (the sky image) for a
// view of width x height pixels on a thread of their own, in the formats an OpenGL device
// gives them: the first cloud texture format and the X8R8G8B8 back buffer. One thread, in
// the order the set-up takes them: on two processors a thread each would take time from the
// user-interface thread, which makes the window and the device meanwhile. Nothing happens
// for an empty view, when no thread can be had, or while an earlier preparation is still
// unclaimed; a picture whose data path is too long is left to the set-up.
void PrepareScenePictures(Size view);

// The picture prepared for exactly this path, size and format, once its thread is done
// (whatever it found, failure included); nullopt when none was started for them, and the
// caller loads the file itself.
std::optional<PreparedPicture> TakePreparedPicture(const std::string& path, SurfaceDesc target);

// Waits for every preparation not taken and drops it.
void DropPreparedPictures();

}  // namespace halvarn
