// The cloud shading loop, compiled once per texel packer so that no texel pays an indirect
// call, with the light arithmetic's divisions and the packing taken from small tables.
#include "cloud/texel_shading.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "cloud/shading_state.h"

namespace halvarn {

namespace {

// The running light is clamped to 128..600, so every column light lies in that range too.
constexpr std::int32_t kMinLight = 128;
constexpr std::int32_t kMaxLight = 600;
// Opacity up to which a texel brightens the running light; above it the light is pulled down.
constexpr std::int32_t kThinAlpha = 225;

// L * L / 1800, the light's share of a texel's grey, indexed by L (128..600 are used: 9..200).
constexpr auto kLightShare = [] {
  std::array<std::uint8_t, kMaxLight + 1> share{};
  for (std::int32_t l = 0; l <= kMaxLight; ++l) share[l] = static_cast<std::uint8_t>(l * l / 1800);
  return share;
}();

// (share + 2 * g + 250) / 3, at most 255, indexed by share + 2 * g (share <= 200, g <= 255).
constexpr auto kGreyOfSum = [] {
  std::array<std::uint8_t, 200 + 2 * 255 + 1> grey{};
  for (std::int32_t sum = 0; sum < static_cast<std::int32_t>(grey.size()); ++sum) {
    grey[sum] = static_cast<std::uint8_t>(std::min((sum + 250) / 3, 255));
  }
  return grey;
}();

// A colour table entry split into what the loop needs.
struct ShadeEntry {
  std::uint32_t alphaPart;  // the entry's alpha as the writer stores it
  std::int16_t alpha;       // 0..255
  std::uint16_t twoGrey;    // 2 * the entry's grey
};

// Stores through any packer: a texel is the colour, built from its alpha and grey parts.
struct IndirectWriter {
  TexelPacker packer;
  std::uint32_t Part(std::uint32_t colour) const { return colour; }
  void Write(std::uint8_t*& cursor, std::uint32_t colour) const { packer(cursor, colour); }
};

// Stores for one of the three packers. Each picks bits channel by channel, so the texel of
// alpha | grey is the texel of the alpha OR the texel of the grey: the parts are packed once
// per frame and the loop only combines and stores them. A part holds the packer's bytes in
// memory order, so the round trip through it is the same on any byte order.
template <TexelPacker Pack, std::size_t kBytes>
struct BoundWriter {
  std::uint32_t Part(std::uint32_t colour) const {
    std::array<std::uint8_t, 4> bytes{};
    std::uint8_t* cursor = bytes.data();
    Pack(cursor, colour);
    std::uint32_t part;
    std::memcpy(&part, bytes.data(), sizeof part);
    return part;
  }
  void Write(std::uint8_t*& cursor, std::uint32_t texel) const {
    std::memcpy(cursor, &texel, kBytes);
    cursor += kBytes;
  }
};

// The running light after a texel of the given alpha.
std::int32_t NextLight(std::int32_t light, std::int32_t alpha) {
  if (alpha <= kThinAlpha) {
    light += 2 * (kThinAlpha - alpha);
  } else {
    // Pulls toward 225 - alpha by a twentieth of the distance, truncated toward zero. The
    // distance is negative (light >= 0, alpha > 225), so an unsigned division of its magnitude
    // gives the same step.
    light -= static_cast<std::int32_t>(static_cast<std::uint32_t>(light + alpha - kThinAlpha) / 20u);
  }
  return std::clamp(light, kMinLight, kMaxLight);
}

// Texels whose colour table indices are formed in one pass before they are shaded.
constexpr std::int32_t kChunk = 256;

// Colour table index of each texel: bits 8..15 of keep * from + fade * to. Only the low 16 bits
// of the two's-complement sum reach those bits, so 16-bit wrapping arithmetic gives the same
// index for every cell, the rare negative ones too, and lets the compiler run 8 texels a step.
void BlendIndices(const std::int16_t* from, const std::int16_t* to, std::uint16_t keep, std::uint16_t fade,
                  std::int32_t count, std::uint8_t* indices) {
  for (std::int32_t i = 0; i < count; ++i) {
    const auto blend = static_cast<std::uint16_t>(keep * static_cast<std::uint16_t>(from[i]) +
                                                  fade * static_cast<std::uint16_t>(to[i]));
    indices[i] = static_cast<std::uint8_t>(blend >> 8);
  }
}

// The running light is a serial chain through every texel, but it spends most of the scan on
// one of its bounds: at 600 every thin texel keeps it there, at 128 every dense one does. The
// row loop runs such stretches with the light as a constant, so they carry no chain, and steps
// the chain texel by texel only in between.
template <class Writer>
void ShadeRows(const ShadeJob& job, Writer writer) {
  std::array<ShadeEntry, 256> entries;
  for (std::size_t n = 0; n < entries.size(); ++n) {
    const std::uint32_t colour = job.colorTable[n];
    entries[n] = {writer.Part(colour & 0xFF000000u), static_cast<std::int16_t>(colour >> 24),
                  static_cast<std::uint16_t>(2 * ((colour >> 8) & 0xFFu))};
  }
  // The grey part of a texel by light share + 2 * grey.
  std::array<std::uint32_t, kGreyOfSum.size()> greyPart;
  for (std::size_t sum = 0; sum < greyPart.size(); ++sum) greyPart[sum] = writer.Part(kGreyOfSum[sum] * 0x010101u);
  // Locals, not job's fields: the texel stores may alias anything.
  const std::int32_t width = job.width;
  const std::int32_t height = job.height;
  const auto fade = static_cast<std::uint16_t>(job.fadePos);
  const auto keep = static_cast<std::uint16_t>(256 - job.fadePos);
  std::int32_t* const columns = job.shading.LightColumnsFor(width);
  std::int32_t light = job.shading.lightLevel;
  std::array<std::uint8_t, kChunk> indices;

  for (std::int32_t y = 0; y < height; ++y) {
    const std::ptrdiff_t rowStart = static_cast<std::ptrdiff_t>(y) * width;
    std::uint8_t* cursor = job.bits + static_cast<std::ptrdiff_t>(y) * job.pitch;
    for (std::int32_t chunkStart = 0; chunkStart < width; chunkStart += kChunk) {
      const std::int32_t count = std::min(kChunk, width - chunkStart);
      BlendIndices(job.fromField + rowStart + chunkStart, job.toField + rowStart + chunkStart, keep, fade, count,
                   indices.data());
      std::int32_t* const chunkColumns = columns + chunkStart;
      auto emit = [&](std::int32_t i, const ShadeEntry& entry, std::int32_t texelLight) {
        const std::int32_t column = chunkColumns[i];
        // 0 marks a column without a value yet; both terms are positive, so the shift divides.
        const std::int32_t lit = column != 0 ? (7 * column + texelLight) >> 3 : texelLight;
        chunkColumns[i] = lit;
        const std::uint32_t sum = kLightShare[static_cast<std::uint32_t>(lit)] + std::uint32_t{entry.twoGrey};
        writer.Write(cursor, entry.alphaPart | greyPart[sum]);
      };

      std::int32_t i = 0;
      while (i < count) {
        if (light == kMaxLight) {
          for (; i < count; ++i) {
            const ShadeEntry& entry = entries[indices[i]];
            if (entry.alpha > kThinAlpha) break;
            emit(i, entry, kMaxLight);
          }
        } else if (light == kMinLight) {
          for (; i < count; ++i) {
            const ShadeEntry& entry = entries[indices[i]];
            if (entry.alpha <= kThinAlpha) break;
            emit(i, entry, kMinLight);
          }
        }
        if (i == count) break;
        const ShadeEntry& entry = entries[indices[i]];
        light = NextLight(light, entry.alpha);
        emit(i, entry, light);
        ++i;
      }
    }
  }
  job.shading.lightLevel = light;
}

template <TexelPacker Pack, std::size_t kBytes>
void ShadeBound(const ShadeJob& job) {
  ShadeRows(job, BoundWriter<Pack, kBytes>{});
}

void ShadeIndirect(const ShadeJob& job) { ShadeRows(job, IndirectWriter{job.packer}); }

}  // namespace

TexelShader ShaderFor(TexelPacker packer) {
  if (packer == PackA8R8G8B8) return ShadeBound<PackA8R8G8B8, 4>;
  if (packer == PackA8L8) return ShadeBound<PackA8L8, 2>;
  if (packer == PackA4R4G4B4) return ShadeBound<PackA4R4G4B4, 2>;
  return ShadeIndirect;
}

}  // namespace halvarn
