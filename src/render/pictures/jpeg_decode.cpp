// JPEG decoding over libjpeg, with an error manager that returns instead of exiting.
#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "render/pictures/picture_codecs.h"

namespace halvarn {

namespace {

struct ErrorManager {
  jpeg_error_mgr base;  // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf failed;
};

[[noreturn]] void ExitToCaller(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->failed, 1);
}

// Warnings and traces stay silent: the saver has no console. Running out of data is the
// one warning taken as a failure: libjpeg would fill the rest of the picture with grey.
void JudgeMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) ExitToCaller(info);
}

// Owns the decompressor for every way out of DecodeJpeg, the long jump included.
struct Decompressor {
  jpeg_decompress_struct info{};
  ~Decompressor() { jpeg_destroy_decompress(&info); }
};

}  // namespace

HRESULT DecodeJpeg(std::FILE* file, PictureRgba8& picture) {
  // No object with a destructor may be created between setjmp and the last libjpeg call:
  // the long jump would skip it.
  ErrorManager errors;
  Decompressor decompressor;
  jpeg_decompress_struct& info = decompressor.info;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = ExitToCaller;
  errors.base.emit_message = JudgeMessage;
  if (setjmp(errors.failed) != 0) return E_FAIL;

  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxPictureSide ||
      info.image_height > kMaxPictureSide) {
    return E_FAIL;
  }
  info.out_color_space = JCS_EXT_RGBA;  // libjpeg-turbo fills the alpha byte with 255
  jpeg_start_decompress(&info);

  const std::size_t rowBytes = std::size_t{info.output_width} * 4;
  try {
    picture.pixels.resize(rowBytes * info.output_height);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  picture.width = info.output_width;
  picture.height = info.output_height;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = picture.pixels.data() + rowBytes * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  return S_OK;
}

}  // namespace halvarn
