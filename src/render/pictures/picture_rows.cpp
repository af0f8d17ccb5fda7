// Growing a picture's pixel bytes row by row as a decoder delivers them.
#include <algorithm>

#include "render/pictures/picture_codecs.h"

namespace halvarn {

namespace {
// A screen-sized picture (up to 4 megapixels as RGBA) gets its room in one allocation; pages
// of it not yet written take no memory on Linux, so a file cut short still costs little.
constexpr std::size_t kFirstCapacity = std::size_t{16} << 20;  // bytes
}  // namespace

std::uint8_t* AppendRow(std::vector<std::uint8_t>& bytes, std::size_t rowBytes, std::size_t totalBytes) {
  const std::size_t used = bytes.size();
  if (used + rowBytes > bytes.capacity()) {
    bytes.reserve(std::min(totalBytes, std::max({used + rowBytes, 2 * bytes.capacity(), kFirstCapacity})));
  }
  bytes.resize(used + rowBytes);
  return bytes.data() + used;
}

}  // namespace halvarn
