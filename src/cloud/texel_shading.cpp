// The cloud shading loop, compiled once per texel packer so that no texel pays an indirect
// call, with the light arithmetic's divisions taken from small tables.
#include "cloud/texel_shading.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "cloud/shading_state.h"

namespace halvarn {

namespace {

// The running light is clamped to 128..600, so every column light lies in that range too.
constexpr std::int32_t kMinLight = 128;
constexpr std::int32_t kMaxLight = 600;
// Opacity up to which a texel brightens the running light; above it the light is pulled down.
constexpr std::int32_t kThinAlpha = 225;

// L * L / 1800 for L = 128..600: the light's share of a texel's grey, 9..200.
constexpr auto kLightShare = [] {
  std::array<std::uint8_t, kMaxLight - kMinLight + 1> share{};
  for (std::int32_t l = kMinLight; l <= kMaxLight; ++l) {
    share[l - kMinLight] = static_cast<std::uint8_t>(l * l / 1800);
  }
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
  std::uint32_t alphaBits;  // the entry's alpha, in place
  std::int32_t alpha;       // 0..255
  std::int32_t twoGrey;     // 2 * the entry's grey
};

template <class Store>
void ShadeRows(const ShadeJob& job, Store store) {
  std::array<ShadeEntry, 256> entries;
  for (std::size_t n = 0; n < entries.size(); ++n) {
    const std::uint32_t colour = job.colorTable[n];
    entries[n] = {colour & 0xFF000000u, static_cast<std::int32_t>(colour >> 24),
                  2 * static_cast<std::int32_t>((colour >> 8) & 0xFFu)};
  }
  std::int32_t* columns = LightColumnsFor(job.width);
  std::int32_t light = Shading().lightLevel;
  const std::int32_t fade = job.fadePos;
  const std::int32_t keep = 256 - fade;

  for (std::int32_t y = 0; y < job.height; ++y) {
    const std::int16_t* from = job.fromField + static_cast<std::ptrdiff_t>(y) * job.width;
    const std::int16_t* to = job.toField + static_cast<std::ptrdiff_t>(y) * job.width;
    std::uint8_t* cursor = job.bits + static_cast<std::ptrdiff_t>(y) * job.pitch;
    for (std::int32_t x = 0; x < job.width; ++x) {
      // Bits 8..15 of the two's-complement blend: also defined for the rare negative cells.
      const auto blend = static_cast<std::uint32_t>(keep * from[x] + fade * to[x]);
      const ShadeEntry& entry = entries[(blend >> 8) & 0xFFu];
      if (entry.alpha <= kThinAlpha) {
        light += 2 * (kThinAlpha - entry.alpha);
      } else {
        // Pulls toward 225 - alpha, a twentieth of the distance truncated toward zero; the
        // distance is negative (light >= 0, alpha > 225), so an unsigned division of its
        // magnitude gives the same step.
        light -= static_cast<std::int32_t>(static_cast<std::uint32_t>(light + entry.alpha - kThinAlpha) / 20u);
      }
      light = std::clamp(light, kMinLight, kMaxLight);
      const std::int32_t column = columns[x];
      // 0 marks a column without a value yet; both terms are positive, so the shift divides.
      const std::int32_t lit = column != 0 ? (7 * column + light) >> 3 : light;
      columns[x] = lit;
      const std::uint32_t grey = kGreyOfSum[kLightShare[lit - kMinLight] + entry.twoGrey];
      store(cursor, entry.alphaBits | grey * 0x010101u);
    }
  }
  Shading().lightLevel = light;
}

template <TexelPacker Pack>
struct BoundStore {
  void operator()(std::uint8_t*& cursor, std::uint32_t colour) const { Pack(cursor, colour); }
};

template <TexelPacker Pack>
void ShadeBound(const ShadeJob& job) {
  ShadeRows(job, BoundStore<Pack>{});
}

void ShadeIndirect(const ShadeJob& job) {
  ShadeRows(job, [packer = job.packer](std::uint8_t*& cursor, std::uint32_t colour) { packer(cursor, colour); });
}

}  // namespace

TexelShader ShaderFor(TexelPacker packer) {
  if (packer == PackA8R8G8B8) return ShadeBound<PackA8R8G8B8>;
  if (packer == PackA8L8) return ShadeBound<PackA8L8>;
  if (packer == PackA4R4G4B4) return ShadeBound<PackA4R4G4B4>;
  return ShadeIndirect;
}

}  // namespace halvarn
