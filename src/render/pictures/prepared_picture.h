// A picture made ready away from the device: decoded, filtered and dithered into the bytes each level will hold.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/graphics.h"
#include "render/pixel_block.h"
#include "render/pictures/picture_image.h"

namespace halvarn {

// Everything of a load but the device calls, so it may run on any thread: the result is the
// one the loader would return for the same file and size (S_OK, or why it failed).
struct PreparedPicture {
  std::string path;
  SurfaceDesc target;  // the size and format asked for
  HRESULT result = E_FAIL;
  // For a texture: the decoded picture, should a device's levels differ from the usual chain;
  // the lower levels keep it too until they are made.
  std::shared_ptr<const PictureRgba8> decoded;
  // Level 0 first: one for a surface, the whole chain for a texture, its lower levels still to
  // be made when first read (StoredLevel::pending). Each level is a pixel block, never filled
  // before the filter writes every byte, a full-screen one faulting in by huge pages.
  std::vector<StoredLevel> levels;
};

// For LoadPictureIntoSurface(surface, prepared) on a surface of target's size and format.
PreparedPicture PrepareSurfacePicture(const std::string& path, SurfaceDesc target);

// For LoadPictureTexture(device, prepared, texture): level 0 at target's size, then every
// level of the usual full chain (each side halved, rounded down, at least 1, down to 1 x 1).
PreparedPicture PrepareTexturePicture(const std::string& path, SurfaceDesc target);

}  // namespace halvarn
