// PNG decoding over libpng's row interface, always to 8-bit sRGB RGBA, pixels written once into their block.
#include <csetjmp>
#include <cstdio>

#include <png.h>

#include "render/pictures/picture_codecs.h"

namespace halvarn {

namespace {

[[noreturn]] void ExitToCaller(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}  // the saver has no console

// Owns libpng's structures for every way out of DecodePng, the long jump included.
struct Reader {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ExitToCaller, IgnoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Whatever the file's colour type and depth: 8 bits a channel, R, G, B, A, transparency
// chunks as alpha, colours corrected to sRGB when the file states another gamma. A 16-bit
// file that states none is taken as linear light, as libpng's simplified reader (which
// this saver used before) takes it.
void RequestRgba8(png_structp png, png_infop info) {
  const png_uint_32 colourChunks = PNG_INFO_gAMA | PNG_INFO_sRGB | PNG_INFO_iCCP;
  if (png_get_bit_depth(png, info) == 16 && png_get_valid(png, info, colourChunks) == 0) {
    png_set_gamma_fixed(png, PNG_GAMMA_sRGB, PNG_GAMMA_LINEAR);  // the screen's, then the file's
  }
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_alpha_mode(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
}

}  // namespace

HRESULT DecodePng(std::FILE* file, PictureRgba8& picture) {
  // No object with a destructor may be created between setjmp and the last libpng call
  // (the long jump would skip it): libpng's structures live in the reader, the rows in the
  // caller's picture.
  Reader reader;
  png_structp png = reader.png;
  png_infop info = reader.info;
  if (png == nullptr || info == nullptr) return E_OUTOFMEMORY;
  if (setjmp(png_jmpbuf(png)) != 0) return E_FAIL;

  png_init_io(png, file);
  png_read_info(png, info);
  const std::uint32_t width = png_get_image_width(png, info);
  const std::uint32_t height = png_get_image_height(png, info);
  if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
      std::uint64_t{width} * height > kMaxDecodedPixels) {
    return E_FAIL;
  }
  RequestRgba8(png, info);
  // An interlaced file's seven passes each bring every row their pattern touches (every 8th
  // pixel of every 8th row first, and so on): libpng writes each pass's pixels straight into
  // the picture's rows, so no pass is held apart from the picture.
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t rowBytes = std::size_t{width} * 4;
  if (png_get_rowbytes(png, info) != rowBytes) return E_FAIL;

  // The rows' pages come in as libpng first writes them, so a file cut short costs memory
  // for the rows it reached, not for the size its header claims.
  std::uint8_t* const pixels = TakePictureRoom(picture, rowBytes * height);
  for (int pass = 0; pass < passes; ++pass) {
    for (std::uint32_t y = 0; y < height; ++y) png_read_row(png, pixels + y * rowBytes, nullptr);
  }
  // The chunks after the pixels (text, time, the end marker) are not read: a file cut short
  // after its last row still shows all of its picture, as it did with the simplified reader.
  picture.width = width;
  picture.height = height;
  return S_OK;
}

}  // namespace halvarn
