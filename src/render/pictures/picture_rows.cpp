// Growing a picture's pixel bytes row by row as a decoder delivers them.
#include <algorithm>

#include "render/pictures/picture_codecs.h"
#include "render/pixel_block.h"

namespace halvarn {

namespace {
// A screen-sized picture (up to 4 megapixels as RGBA) gets its room in one allocation; pages
// of it not yet written take no memory on Linux, so a file cut short still costs little.
constexpr std::size_t kFirstCapacity = std::size_t{16} << 20;  // bytes
// Room for at least needed bytes: doubling, never past totalBytes, so a picture that grows
// row by row is copied a few times at most. The room faults in by huge pages where it can: a
// decoded screenful otherwise costs two thousand faults on the way.
void Reserve(std::vector<std::uint8_t>& bytes, std::size_t needed, std::size_t totalBytes) {
  if (needed <= bytes.capacity()) return;
  bytes.reserve(std::min(totalBytes, std::max({needed, 2 * bytes.capacity(), kFirstCapacity})));
  PreferHugePages(bytes.data() + bytes.size(), bytes.capacity() - bytes.size());
}

}  // namespace

std::uint8_t* AppendRow(std::vector<std::uint8_t>& bytes, std::size_t rowBytes, std::size_t totalBytes) {
  const std::size_t used = bytes.size();
  Reserve(bytes, used + rowBytes, totalBytes);
  bytes.resize(used + rowBytes);
  return bytes.data() + used;
}

std::uint8_t* RowAt(std::vector<std::uint8_t>& bytes, std::size_t row, std::size_t rowBytes, std::size_t totalBytes) {
  const std::size_t end = (row + 1) * rowBytes;
  if (end > bytes.size()) {
    Reserve(bytes, end, totalBytes);
    bytes.resize(end);
  }
  return bytes.data() + row * rowBytes;
}

}  // namespace halvarn
