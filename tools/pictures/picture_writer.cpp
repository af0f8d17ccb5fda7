// JPEG over libjpeg's memory destination, PNG over libpng's row writing interface.
#include "picture_writer.h"

#include <csetjmp>
#include <cstdlib>
#include <fstream>

#include <png.h>

namespace halvarn {

std::vector<std::uint8_t> EncodeJpeg(const std::vector<std::uint8_t>& rgb, std::uint32_t width,
                                     std::uint32_t height, int quality) {
  return EncodeJpegSamples(rgb, width, height, 3, JCS_RGB, quality,
                           [](jpeg_compress_struct& info) { info.optimize_coding = TRUE; });
}

std::vector<std::uint8_t> EncodeJpegSamples(const std::vector<std::uint8_t>& samples, std::uint32_t width,
                                            std::uint32_t height, int components, J_COLOR_SPACE inSpace,
                                            int quality,
                                            const std::function<void(jpeg_compress_struct&)>& configure) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = inSpace;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  configure(info);
  // Full-resolution chroma: the sky's colour gradients and the sun's rim stay clean.
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<std::uint8_t*>(samples.data()) + std::size_t{info.next_scanline} * width * components;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

namespace {

// libpng's write structures and the bytes written so far, for every way out of EncodePng.
struct PngWriter {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<std::uint8_t> bytes;
  ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
  writer->bytes.insert(writer->bytes.end(), data, data + length);
}

void NoFlush(png_structp) {}

}  // namespace

std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                    std::uint32_t height, PngDeflate deflate) {
  if (rgba.size() < std::size_t{width} * height * 4) return {};
  PngWriter writer;
  if (writer.png == nullptr || writer.info == nullptr) return {};
  if (setjmp(png_jmpbuf(writer.png)) != 0) return {};
  png_set_write_fn(writer.png, &writer, AppendPngBytes, NoFlush);
  png_set_IHDR(writer.png, writer.info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_sRGB(writer.png, writer.info, PNG_sRGB_INTENT_PERCEPTUAL);
  // Rows unfiltered either way: a reader then has no adaptive filter to undo, which is about
  // half of what it spends on a hard-deflated file no larger than a filtered one (the shipped
  // glare: 362 KB, 382 KB filtered at the default level).
  png_set_filter(writer.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(writer.png, deflate == PngDeflate::Stored ? 0 : 9);
  png_write_info(writer.png, writer.info);
  for (std::uint32_t y = 0; y < height; ++y) {
    png_write_row(writer.png, rgba.data() + std::size_t{y} * width * 4);
  }
  png_write_end(writer.png, nullptr);
  return std::move(writer.bytes);
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace halvarn
