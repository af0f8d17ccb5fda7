// Small picture files for the decoder tests: damaged, lying about their size, or in the rarer JPEG and PNG forms.
#pragma once
#include <cstdint>
#include <vector>

namespace halvarn::test {

using Bytes = std::vector<std::uint8_t>;

// width x height RGB bytes with detail everywhere, so a cut anywhere lands in compressed data.
Bytes Speckled(std::uint32_t width, std::uint32_t height);
Bytes SpeckledJpeg();  // 64 x 64
Bytes SpeckledPng();   // 64 x 64, alpha 200
// 768 x 768 speckled RGBA with its rows stored undeflated, as the shipped glare's are: 2.4 MB,
// more than the 2 MiB a picture file is read in at a time.
Bytes LargeStoredPng();
// The stored PNG with one of its pixels' bytes changed, about 2.2 MB into the file: past the
// first 2 MiB read, where only the checksums can tell.
Bytes LargeStoredPngWithAChangedPixel();

Bytes FirstPart(Bytes bytes, double fraction);

// The offset of a JPEG's frame header (baseline FF C0 or progressive FF C2).
std::size_t FrameHeader(const Bytes& jpeg);
// The JPEG with its frame header claiming another size; the data stays that of its own.
Bytes ClaimSize(Bytes jpeg, std::uint32_t width, std::uint32_t height);
// SpeckledPng with a header claiming another size, its checksum correct, and the data of 64 x 64.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height, bool interlaced = false);

enum class JpegScans {
  Standard,           // libjpeg's standard progressive script, 10 scans
  OneCoefficientEach  // a DC scan, then one scan per AC coefficient and component: 190
};
Bytes EncodeProgressiveJpeg(const Bytes& rgb, std::uint32_t width, std::uint32_t height, JpegScans scans);

enum class JpegInks { AdobeCmyk, PlainCmyk, AdobeYcck };
// samples: 4 bytes a pixel as stored in the file (an Adobe file's inks inverted: 255 is no ink).
Bytes EncodeCmykJpeg(const Bytes& samples, std::uint32_t width, std::uint32_t height, JpegInks inks);

// A PNG of any colour type and depth from its raw rows (samples big-endian at 16 bits);
// palette: RGB bytes per entry; transparency: one alpha byte per palette entry; each written
// when not empty.
struct RawPng {
  std::uint32_t width = 0, height = 0;
  int bitDepth = 8;
  int colourType = 0;  // PNG_COLOR_TYPE_*
  bool interlaced = false;
  Bytes rows;  // height rows of packed samples, no filter bytes
  Bytes palette;
  Bytes transparency;
};
Bytes EncodeRawPng(const RawPng& png);

}  // namespace halvarn::test
