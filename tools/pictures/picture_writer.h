// Encoding pictures to JPEG and PNG bytes and writing them to files, for the generator and tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace halvarn {

// rgb: width x height pixels, 3 bytes each (R, G, B), rows top to bottom. quality 1..100.
// A libjpeg error ends the process with libjpeg's message, which suits a build tool.
std::vector<std::uint8_t> EncodeJpeg(const std::vector<std::uint8_t>& rgb, std::uint32_t width,
                                     std::uint32_t height, int quality);

// rgba: width x height pixels, 4 bytes each (R, G, B, A, alpha not premultiplied).
// Empty when libpng refuses.
std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                    std::uint32_t height);

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace halvarn
