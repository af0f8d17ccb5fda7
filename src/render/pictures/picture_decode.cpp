// Opens a picture file safely and picks the decoder by its signature bytes, whatever its name says.
#include "render/pictures/picture_decode.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base/regular_file.h"
#include "render/pixel_block.h"
#include "render/pictures/picture_codecs.h"

namespace halvarn {

namespace {

constexpr std::array<unsigned char, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};
constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// An open picture file and the buffer its reads go through; the buffer is declared first so
// that it outlives the stream.
struct OpenFile {
  PixelBlock buffer;
  std::unique_ptr<std::FILE, FileCloser> file;
};

// A file of a huge page or more (the shipped glare: 3.5 MiB of stored rows) is read through
// a buffer of one huge page, a read call and a page fault for every 2 MiB. The stream's own
// 4 KiB buffer would pass each of the PNG reader's 8 KiB requests on as a call of its own:
// about 450 calls for the glare, a millisecond on a machine whose system calls are dear. A
// smaller file keeps that buffer: the pages of a larger one would cost more to fault in than
// the calls they save.
void BufferLargeFile(int fd, std::FILE* file, PixelBlock& buffer) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || status.st_size < static_cast<off_t>(kHugePageBytes)) return;
  buffer = AllocatePixelBlock(kHugePageBytes);
  if (buffer && std::setvbuf(file, reinterpret_cast<char*>(buffer.get()), _IOFBF, kHugePageBytes) != 0) {
    buffer.reset();
  }
}

// No stream unless path names a regular file (after symbolic links): a FIFO, a device or a
// socket is no picture, and opening one never waits.
OpenFile OpenPicture(const std::string& path) {
  OpenFile opened;
  const int fd = OpenRegularFile(path);
  if (fd < 0) return opened;
  opened.file.reset(::fdopen(fd, "rb"));
  if (!opened.file) {
    ::close(fd);
    return opened;
  }
  BufferLargeFile(fd, opened.file.get(), opened.buffer);
  return opened;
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
  const OpenFile opened = OpenPicture(path);
  if (!opened.file) return E_FAIL;
  HRESULT hr = E_FAIL;
  try {
    hr = Decode(opened.file.get(), target, picture);
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  }
  if (Failed(hr)) picture = PictureRgba8{};
  return hr;
}

}  // namespace halvarn
