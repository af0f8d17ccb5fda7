// Encoding pictures to JPEG and PNG bytes and writing them to files, for the generator and tests.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace halvarn {

// rgb: width x height pixels, 3 bytes each (R, G, B), rows top to bottom. quality 1..100.
// A libjpeg error ends the process with libjpeg's message, which suits a build tool.
std::vector<std::uint8_t> EncodeJpeg(const std::vector<std::uint8_t>& rgb, std::uint32_t width,
                                     std::uint32_t height, int quality);

// samples: width x height pixels of components bytes each in inSpace. configure runs after
// libjpeg's defaults and the quality are set (a colour space, progressive scans, markers);
// every component is then kept at full resolution.
std::vector<std::uint8_t> EncodeJpegSamples(const std::vector<std::uint8_t>& samples, std::uint32_t width,
                                            std::uint32_t height, int components, J_COLOR_SPACE inSpace,
                                            int quality,
                                            const std::function<void(jpeg_compress_struct&)>& configure);

// How EncodePng deflates the rows: as small as zlib makes them, or stored as they are (zlib's
// level 0), which a reader inflates at the speed of a copy.
enum class PngDeflate { Smallest, Stored };

// rgba: width x height pixels, 4 bytes each (R, G, B, A, alpha not premultiplied).
// Empty when libpng refuses.
std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                    std::uint32_t height, PngDeflate deflate = PngDeflate::Smallest);

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace halvarn
