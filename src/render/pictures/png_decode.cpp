// PNG decoding over libpng's simplified reading interface, always to 8-bit sRGB RGBA.
#include <cstdio>
#include <new>

#include <png.h>

#include "render/pictures/picture_codecs.h"

namespace halvarn {

namespace {

// png_image_free is safe to call again after libpng has freed the image itself.
struct ImageReader {
  png_image image{};
  ImageReader() { image.version = PNG_IMAGE_VERSION; }
  ~ImageReader() { png_image_free(&image); }
};

}  // namespace

HRESULT DecodePng(std::FILE* file, PictureRgba8& picture) {
  ImageReader reader;
  png_image& image = reader.image;
  if (!png_image_begin_read_from_stdio(&image, file)) return E_FAIL;
  if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide || image.height > kMaxPictureSide) {
    return E_FAIL;
  }
  image.format = PNG_FORMAT_RGBA;
  try {
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) return E_FAIL;
  picture.width = image.width;
  picture.height = image.height;
  return S_OK;
}

}  // namespace halvarn
