// The software device's draws: checks against the buffers, triangle set-up, and the draw recorded to run by bands.
#include <algorithm>
#include <cstring>

#include "render/soft/soft_device.h"
#include "render/soft/soft_span.h"

namespace halvarn {

namespace {
// Vertex floats sit at byte offsets within the stride, so they are read with memcpy rather than
// through a cast pointer.
float FloatAt(const std::uint8_t* bytes) {
  float value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}
}  // namespace

HRESULT SoftDevice::CheckDrawState(PrimitiveType type, std::uint32_t primitiveCount, std::uint64_t& vertices) const {
  // CheckDraw is given whether a stream is set and whether it is locked, and it reports the vertex
  // (or index) count the primitive count needs.
  return CheckDraw(type, primitiveCount, stream_ != nullptr, stream_ && stream_->Store().IsLocked(), vertices);
}

std::uint32_t SoftDevice::VerticesInStream() const {
  return VerticesIn(stream_->Store().Length());
}

SoftClipVertex SoftDevice::ClipVertex(std::uint64_t index) const {
  // The offset is computed in 64 bits, so a large index times the stride cannot wrap.
  const std::uint8_t* bytes = stream_->Store().Bytes() + index * stride_;
  SoftClipVertex out{};
  if (fvf_ == kGridVertexFvf) {
    const float x = FloatAt(bytes), y = FloatAt(bytes + 4), z = FloatAt(bytes + 8);
    const Matrix& m = worldViewProjection_;
    // The position is treated as a row vector (x, y, z, 1) times the matrix. Texture u and v
    // follow at bytes 12 and 16, and the colour is full white.
    out.x = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
    out.y = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
    out.z = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
    out.w = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3];
    out.u = FloatAt(bytes + 12);
    out.v = FloatAt(bytes + 16);
    std::fill(std::begin(out.colour), std::end(out.colour), 255.0f);
    return out;
  }
  // Pre-transformed: x, y in back-buffer pixels (y down), depth 0..1, 1/w, colour, u, v.
  const SurfaceDesc& size = backBuffer_->Pixels().Desc();
  const float rhw = FloatAt(bytes + 12);
  // An rhw of zero or less falls back to a w of 1 instead of dividing by it.
  const float w = rhw > 0.0f ? 1.0f / rhw : 1.0f;
  // Pixel positions are mapped to the -1..1 range and then multiplied by w, so the later divide by
  // w restores them. With a width of 640, x = 320 gives 0 and x = 0 gives -1. y is flipped, so row
  // 0 gives +1.
  out.x = (2.0f * FloatAt(bytes) / static_cast<float>(size.width) - 1.0f) * w;
  out.y = (1.0f - 2.0f * FloatAt(bytes + 4) / static_cast<float>(size.height)) * w;
  out.z = FloatAt(bytes + 8) * w;
  out.w = w;
  // The four colour bytes at offsets 16 to 19 are taken in memory order as 0 to 255.
  for (int channel = 0; channel < 4; ++channel) out.colour[channel] = static_cast<float>(bytes[16 + channel]);
  out.u = FloatAt(bytes + 20);
  out.v = FloatAt(bytes + 24);
  return out;
}

template <class VertexIndex>
HRESULT SoftDevice::Draw(PrimitiveType type, std::uint64_t vertices, VertexIndex vertexIndex) {
  const SurfaceDesc& desc = backBuffer_->Pixels().Desc();
  const Size target{static_cast<std::int32_t>(desc.width), static_cast<std::int32_t>(desc.height)};
  // The list reuses memory that an earlier draw used.
  std::vector<SoftTriangle> triangles = commands_->TakeTriangleList();
  // A list gives one triangle per three vertices, starting at 3i. A strip gives vertices - 2
  // triangles, starting at i. For example, a strip of 5 vertices gives triangles starting at 0, 1
  // and 2.
  const std::uint64_t count = type == PrimitiveType::TriangleList ? vertices / 3 : vertices - 2;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t first = type == PrimitiveType::TriangleList ? 3 * i : i;
    const SoftClipVertex corners[3] = {ClipVertex(vertexIndex(first)), ClipVertex(vertexIndex(first + 1)),
                                       ClipVertex(vertexIndex(first + 2))};
    SetUpTriangle(corners, target, triangles);
  }
  SoftShading shading;
  if (texture_) shading.texels = texture_->Texels();
  shading.linearMagnification = linearMagnification_;
  shading.blend = blend_;
  // Whether a triangle is magnified throughout only matters, and is only computed, with linear
  // magnification and texels present.
  if (shading.linearMagnification && shading.texels.texels) {
    for (SoftTriangle& t : triangles) t.magnifiedThroughout = MagnifiedThroughout(t, shading.texels.width, shading.texels.height);
  }
  commands_->RecordDraw(std::move(triangles), shading, texture_.get());
  return S_OK;
}

HRESULT SoftDevice::DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
  std::uint64_t vertices = 0;
  const HRESULT hr = CheckDrawState(type, primitiveCount, vertices);
  if (Failed(hr)) return hr;
  // vertices is 64-bit, so the sum cannot wrap past the stream's vertex count.
  if (startVertex + vertices > VerticesInStream()) return E_INVALIDCALL;
  return Draw(type, vertices, [startVertex](std::uint64_t n) { return startVertex + n; });
}

// The minimum index and vertex count are ignored, because CheckIndices bounds every index against
// the stream length instead.
HRESULT SoftDevice::DrawIndexedPrimitive(PrimitiveType type, std::uint32_t, std::uint32_t, std::uint32_t startIndex,
                                         std::uint32_t primitiveCount) {
  std::uint64_t indexCount = 0;
  HRESULT hr = CheckDrawState(type, primitiveCount, indexCount);
  if (Failed(hr)) return hr;
  hr = CheckIndices(indices_ ? &indices_->Store() : nullptr, startIndex, indexCount, stream_->Store().Length());
  if (Failed(hr)) return hr;
  // Indices are 16-bit, two bytes each, read with memcpy because of alignment. The base vertex
  // index is added in 64 bits.
  const std::uint8_t* bytes = indices_->Store().Bytes() + 2ull * startIndex;
  const auto indexAt = [&](std::uint64_t n) {
    std::uint16_t index;
    std::memcpy(&index, bytes + 2 * n, sizeof index);
    return std::uint64_t{baseVertexIndex_} + index;
  };
  return Draw(type, indexCount, indexAt);
}

}  // namespace halvarn
