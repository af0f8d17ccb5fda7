// Opens a picture file safely and picks the decoder by its signature bytes, whatever its name says.
#include "render/pictures/picture_decode.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base/regular_file.h"
#include "render/pictures/picture_codecs.h"

namespace halvarn {

namespace {

constexpr std::array<unsigned char, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};
constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Null unless path names a regular file (after symbolic links): a FIFO, a device or a socket
// is no picture, and opening one never waits.
File OpenPicture(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return nullptr;
  File file(::fdopen(fd, "rb"));
  if (!file) ::close(fd);
  return file;
}

template <std::size_t N>
bool StartsWith(const unsigned char* head, std::size_t length, const std::array<unsigned char, N>& signature) {
  return length >= N && std::memcmp(head, signature.data(), N) == 0;
}

HRESULT Decode(std::FILE* file, DecodeTarget target, PictureRgba8& picture) {
  unsigned char head[kPngSignature.size()] = {};
  const std::size_t length = std::fread(head, 1, sizeof head, file);
  if (std::fseek(file, 0, SEEK_SET) != 0) return E_FAIL;
  if (StartsWith(head, length, kJpegSignature)) return DecodeJpeg(file, target, picture);
  if (StartsWith(head, length, kPngSignature)) return DecodePng(file, picture);
  return E_FAIL;
}

}  // namespace

std::uint8_t* TakePictureRoom(PictureRgba8& picture, std::size_t bytes) {
  picture.pixels = AllocatePixelBlock(bytes);
  if (!picture.pixels) throw std::bad_alloc();
  return picture.pixels.get();
}

HRESULT DecodePictureFile(const std::string& path, PictureRgba8& picture, DecodeTarget target) {
  picture = PictureRgba8{};
  const File file = OpenPicture(path);
  if (!file) return E_FAIL;
  HRESULT hr = E_FAIL;
  try {
    hr = Decode(file.get(), target, picture);
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  }
  if (Failed(hr)) picture = PictureRgba8{};
  return hr;
}

}  // namespace halvarn
