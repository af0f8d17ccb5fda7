// halvarn_chm_stamp: sets the two build-time stamps chmcmd writes into a .chm to a given moment,
// so that builds of the same sources give the same file (chmcmd reads the clock itself).
//
// chmcmd stamps the milliseconds of the day (0..86,399,999) twice: big-endian in the ITSF header
// (bytes 16..19), and little-endian as entry 10 of the uncompressed /#SYSTEM file, which is
// found through the directory's PMGL chunks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::uint64_t ReadLe(const Bytes& bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes.at(at + i);
  return value;
}

std::string Text(const Bytes& bytes, std::size_t at, std::size_t size) {
  if (at > bytes.size() || size > bytes.size() - at) throw std::out_of_range("past the end of the file");
  return {bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + size)};
}

// The directory's variable-length numbers: 7 bits a byte, most significant first.
std::uint64_t ReadEncInt(const Bytes& bytes, std::size_t& at) {
  std::uint64_t value = 0;
  unsigned char byte = 0;
  do {
    byte = bytes.at(at++);
    value = value << 7 | (byte & 0x7f);
  } while (byte & 0x80);
  return value;
}

// Where /#SYSTEM's bytes start and how many there are, from the directory listing.
std::optional<std::pair<std::size_t, std::size_t>> FindSystemFile(const Bytes& chm) {
  const std::size_t directory = ReadLe(chm, 0x48, 8);
  const std::size_t directoryLength = ReadLe(chm, 0x50, 8);
  // Version 3 names where content section 0 starts; version 2 has it right after the directory.
  const std::size_t content = ReadLe(chm, 0x04, 4) >= 3 ? ReadLe(chm, 0x58, 8) : directory + directoryLength;
  const std::size_t chunkSize = ReadLe(chm, directory + 0x10, 4);
  const std::size_t chunks = ReadLe(chm, directory + 0x2c, 4);
  const std::size_t firstChunk = directory + ReadLe(chm, directory + 0x08, 4);
  for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
    const std::size_t start = firstChunk + chunk * chunkSize;
    if (Text(chm, start, 4) != "PMGL") continue;
    const std::size_t end = start + chunkSize - ReadLe(chm, start + 4, 4);
    for (std::size_t at = start + 0x14; at < end;) {
      const std::size_t nameLength = ReadEncInt(chm, at);
      const std::string name = Text(chm, at, nameLength);
      at += nameLength;
      const std::uint64_t section = ReadEncInt(chm, at);
      const std::uint64_t offset = ReadEncInt(chm, at);
      const std::uint64_t length = ReadEncInt(chm, at);
      if (name == "/#SYSTEM" && section == 0) return std::pair{content + offset, length};
    }
  }
  return std::nullopt;
}

// Sets both stamps; false when the file is not laid out as chmcmd writes it.
bool Stamp(Bytes& chm, std::uint32_t millisecondOfDay) {
  if (chm.size() < 0x60 || Text(chm, 0, 4) != "ITSF") return false;
  for (int i = 0; i < 4; ++i) chm[0x10 + i] = static_cast<unsigned char>(millisecondOfDay >> (24 - 8 * i));
  const auto system = FindSystemFile(chm);
  if (!system) return false;
  const auto [start, length] = *system;
  // After a 4-byte version, entries of a 2-byte code, a 2-byte length and that many bytes.
  for (std::size_t at = start + 4; at + 4 <= start + length;) {
    const std::uint64_t code = ReadLe(chm, at, 2), size = ReadLe(chm, at + 2, 2);
    at += 4;
    if (code == 10 && size == 4) {
      for (int i = 0; i < 4; ++i) chm.at(at + i) = static_cast<unsigned char>(millisecondOfDay >> (8 * i));
      return true;
    }
    at += size;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: halvarn_chm_stamp FILE.chm SECONDS_SINCE_1970\n");
    return 2;
  }
  char* end = nullptr;
  const unsigned long long seconds = std::strtoull(argv[2], &end, 10);
  if (*argv[2] == '\0' || *end != '\0') {
    std::fprintf(stderr, "halvarn_chm_stamp: not a number of seconds: %s\n", argv[2]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  Bytes chm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bool stamped = false;
  try {
    stamped = in.good() || in.eof() ? Stamp(chm, static_cast<std::uint32_t>(seconds % 86400 * 1000)) : false;
  } catch (const std::out_of_range&) {
    stamped = false;  // a directory that points past the end of the file
  }
  if (!stamped) {
    std::fprintf(stderr, "halvarn_chm_stamp: %s is not a .chm laid out as chmcmd writes it\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(chm.data()), static_cast<std::streamsize>(chm.size()));
  return out.flush() ? 0 : 1;
}
