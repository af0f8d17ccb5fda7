// Picks the decoder by the file's signature bytes, whatever its name says.
#include "render/pictures/picture_decode.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "render/pictures/picture_codecs.h"

namespace halvarn {

namespace {

constexpr std::array<unsigned char, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};
constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

template <std::size_t N>
bool StartsWith(const unsigned char* head, std::size_t length, const std::array<unsigned char, N>& signature) {
  return length >= N && std::memcmp(head, signature.data(), N) == 0;
}

}  // namespace

HRESULT DecodePictureFile(const std::string& path, PictureRgba8& picture) {
  picture = PictureRgba8{};
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return E_FAIL;

  unsigned char head[kPngSignature.size()] = {};
  const std::size_t length = std::fread(head, 1, sizeof head, file.get());
  if (std::fseek(file.get(), 0, SEEK_SET) != 0) return E_FAIL;

  HRESULT hr = E_FAIL;
  if (StartsWith(head, length, kJpegSignature)) {
    hr = DecodeJpeg(file.get(), picture);
  } else if (StartsWith(head, length, kPngSignature)) {
    hr = DecodePng(file.get(), picture);
  }
  if (Failed(hr)) picture = PictureRgba8{};
  return hr;
}

}  // namespace halvarn
