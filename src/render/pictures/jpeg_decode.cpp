// JPEG decoding over libjpeg: reduced to the target size, bounded in scans and memory, CMYK converted.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "render/pictures/picture_codecs.h"

namespace halvarn {

namespace {

// Every scan revisits each block of the components it covers: the standard progressive
// scripts use 10 scans and tuned encoders a few dozen, while a hostile file of thousands
// of near-empty scans would cost thousands of passes.
constexpr int kMaxScans = 100;

// libjpeg's own memory, nearly all of it the whole-picture coefficient buffer that a
// progressive or multi-scan file needs (128 bytes per 8 x 8 block and component, at any
// output scale): 256 MiB still holds a 33-megapixel photograph with full-resolution colour
// (200 MiB). More makes libjpeg fail, as it has no backing store.
constexpr long kMaxDecoderMemory = 256L << 20;

// libjpeg's scale denominator; numerators 1..8 give 1/8 .. 8/8 of each side.
constexpr unsigned kScaleSteps = 8;

struct ErrorManager {
  jpeg_error_mgr base;  // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf failed;
};

[[noreturn]] void ExitToCaller(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->failed, 1);
}

// Warnings that say nothing about the pixels: an unknown JFIF revision or Adobe transform
// code, a damaged ICC profile (never read here), stray bytes between two segments.
bool HarmlessWarning(int code) {
  return code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_BOGUS_ICC ||
         code == JWRN_EXTRANEOUS_DATA;
}

// Traces stay silent: the saver has no console. Any other warning means damaged or missing
// data, which libjpeg would paint over with grey or garbage: taken as a failure.
void JudgeMessage(j_common_ptr info, int level) {
  if (level < 0 && !HarmlessWarning(info->err->msg_code)) ExitToCaller(info);
}

// libjpeg calls this between units of work, also while it reads the scans of a progressive file.
void CountScans(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) ExitToCaller(info);
}

// Owns the decompressor for every way out of DecodeJpeg, the long jump included.
struct Decompressor {
  jpeg_decompress_struct info{};
  ~Decompressor() { jpeg_destroy_decompress(&info); }
};

// Sets the smallest scale whose output covers target on both sides (the full size for a
// zero target) and the output size that follows from it.
void ChooseScale(jpeg_decompress_struct& info, DecodeTarget target) {
  info.scale_denom = kScaleSteps;
  const bool reducible = target.width != 0 && target.height != 0;
  for (unsigned n = reducible ? 1 : kScaleSteps;; ++n) {
    info.scale_num = n;
    jpeg_calc_output_dimensions(&info);
    if (n == kScaleSteps || (info.output_width >= target.width && info.output_height >= target.height)) return;
  }
}

// CMYK rows to RGBA in place. Adobe's writers, which a file with an Adobe marker comes from,
// store each ink inverted (255 for none); other files store the ink itself. YCCK arrives
// here already converted to CMYK, in Adobe's convention.
void CmykToRgba(std::uint8_t* row, std::uint32_t width, bool inverted) {
  const unsigned flip = inverted ? 0 : 255;
  for (std::uint32_t x = 0; x < width; ++x, row += 4) {
    const unsigned key = row[3] ^ flip;  // 255 - ink
    for (int c = 0; c < 3; ++c) row[c] = std::uint8_t(((row[c] ^ flip) * key + 127) / 255);
    row[3] = 255;
  }
}

}  // namespace

HRESULT DecodeJpeg(std::FILE* file, DecodeTarget target, PictureRgba8& picture) {
  // No object with a destructor may be created between setjmp and the last libjpeg call:
  // the long jump would skip it.
  ErrorManager errors;
  jpeg_progress_mgr progress{};
  Decompressor decompressor;
  jpeg_decompress_struct& info = decompressor.info;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = ExitToCaller;
  errors.base.emit_message = JudgeMessage;
  progress.progress_monitor = CountScans;
  if (setjmp(errors.failed) != 0) return E_FAIL;

  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = kMaxDecoderMemory;
  info.progress = &progress;
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxPictureSide ||
      info.image_height > kMaxPictureSide) {
    return E_FAIL;
  }
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  ChooseScale(info, target);
  if (std::uint64_t{info.output_width} * info.output_height > kMaxDecodedPixels) return E_FAIL;
  const bool surfaceOrder =
      target.surfaceOrder && !cmyk && info.output_width == target.width && info.output_height == target.height;
  // libjpeg-turbo fills the alpha byte with 255 in both orders (the colour conversion is the
  // same, only the bytes' places differ); it has no CMYK to RGB conversion of its own.
  info.out_color_space = cmyk ? JCS_CMYK : surfaceOrder ? JCS_EXT_BGRA : JCS_EXT_RGBA;
  jpeg_start_decompress(&info);

  const std::size_t rowBytes = std::size_t{info.output_width} * 4;
  std::uint8_t* const pixels = TakePictureRoom(picture, rowBytes * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels + info.output_scanline * rowBytes;
    jpeg_read_scanlines(&info, &row, 1);
    if (cmyk) CmykToRgba(row, info.output_width, info.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&info);
  picture.width = info.output_width;
  picture.height = info.output_height;
  picture.order = surfaceOrder ? ChannelOrder::Bgra : ChannelOrder::Rgba;
  return S_OK;
}

}  // namespace halvarn
