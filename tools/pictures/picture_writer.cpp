// JPEG over libjpeg's memory destination, PNG over libpng's simplified writing interface.
#include "picture_writer.h"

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

std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                    std::uint32_t height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return {};
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
  bytes.resize(size);
  return bytes;
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace halvarn
