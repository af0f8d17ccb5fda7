// The fixed-function state a device keeps, and the checks of what it is set and asked to draw.
#include "render/fixed_function_state.h"

#include <cstring>

namespace halvarn {

namespace {
Matrix Identity() {
  Matrix identity;
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
  return identity;
}

// Row-vector product: a point goes through a first, then b.
Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix product;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[row][k] * b.m[k][column];
      product.m[row][column] = sum;
    }
  }
  return product;
}
}  // namespace

// Every other layout answers 0, which SetVertexLayout refuses and CheckDraw treats as no layout
// set.
std::uint32_t VertexSize(std::uint32_t fvf) {
  switch (fvf) {
    case kGridVertexFvf: return 20;
    case kGlareVertexFvf: return 28;
    default: return 0;
  }
}

FixedFunctionState::FixedFunctionState() {
  // All three transforms start as identity, so their product is identity before any SetTransform.
  transforms_.fill(Identity());
  worldViewProjection_ = Identity();
}

HRESULT FixedFunctionState::BeginSceneState() {
  // Scenes do not nest: a second begin, or an end without a begin, is refused.
  if (inScene_) return E_INVALIDCALL;
  inScene_ = true;
  return S_OK;
}

HRESULT FixedFunctionState::EndSceneState() {
  if (!inScene_) return E_INVALIDCALL;
  inScene_ = false;
  return S_OK;
}

// Only the states the scene uses are supported: no culling, no lighting, no depth buffer,
// and blending, when on, of source alpha over the rest.
HRESULT FixedFunctionState::SetRenderState(RenderState state, std::uint32_t value) {
  switch (state) {
    // Each state accepts only the one value the scene sets; any other value, or a state not
    // listed, is refused.
    case RenderState::CullMode: return value == kCullNone ? S_OK : E_INVALIDCALL;
    case RenderState::Lighting: return value == 0 ? S_OK : E_INVALIDCALL;
    case RenderState::ZEnable: return value == kZBufferOff ? S_OK : E_INVALIDCALL;
    case RenderState::SrcBlend: return value == kBlendSrcAlpha ? S_OK : E_INVALIDCALL;
    case RenderState::DestBlend: return value == kBlendInvSrcAlpha ? S_OK : E_INVALIDCALL;
    case RenderState::AlphaBlendEnable: blend_ = value != 0; return S_OK;
  }
  return E_INVALIDCALL;
}

// Stage 0 always multiplies texture by vertex colour; only the magnification filter varies.
HRESULT FixedFunctionState::SetTextureStageState(std::uint32_t stage, TextureStageState type, std::uint32_t value) {
  if (stage != 0) return E_INVALIDCALL;
  switch (type) {
    case TextureStageState::ColorOp:
    case TextureStageState::AlphaOp: return value == kTopModulate ? S_OK : E_INVALIDCALL;
    case TextureStageState::ColorArg1:
    case TextureStageState::AlphaArg1: return value == kArgTexture ? S_OK : E_INVALIDCALL;
    case TextureStageState::MagFilter:
      // A refused filter leaves the last one in place.
      if (value != kFilterPoint && value != kFilterLinear) return E_INVALIDCALL;
      linearMagnification_ = value == kFilterLinear;
      return S_OK;
  }
  return E_INVALIDCALL;
}

HRESULT FixedFunctionState::SetTransform(TransformType type, const Matrix& matrix) {
  const auto index = static_cast<std::size_t>(type);
  // Only the three transforms are stored; any other enum value is refused before anything changes.
  if (index >= transforms_.size()) return E_INVALIDCALL;
  transforms_[index] = matrix;
  // Recomputed in full at every set, so the three may be set in any order; with row vectors a
  // point goes through world first.
  worldViewProjection_ = Multiply(Multiply(transforms_[0], transforms_[1]), transforms_[2]);
  return S_OK;
}

HRESULT FixedFunctionState::SetVertexLayout(std::uint32_t fvf) {
  // An unknown layout is refused and the previous one stays.
  if (VertexSize(fvf) == 0) return E_INVALIDCALL;
  fvf_ = fvf;
  return S_OK;
}

// A null texture or buffer unsets it; one another device made is refused.
HRESULT FixedFunctionState::CheckTextureArguments(std::uint32_t stage, bool given, bool ownTexture) {
  // Stage 0 is required even for a null texture; only a given texture must be the device's own.
  return stage != 0 || (given && !ownTexture) ? E_INVALIDCALL : S_OK;
}

HRESULT FixedFunctionState::SetStreamArguments(std::uint32_t stream, bool given, bool ownBuffer,
                                               std::uint32_t stride) {
  // A null buffer passes with any stride, 0 included, and that stride is kept; CheckDraw then
  // refuses to draw while it is below the vertex size.
  if (stream != 0 || (given && (!ownBuffer || stride == 0))) return E_INVALIDCALL;
  stride_ = stride;
  return S_OK;
}

HRESULT FixedFunctionState::SetIndexArguments(bool given, bool ownBuffer, std::uint32_t baseVertexIndex) {
  if (given && !ownBuffer) return E_INVALIDCALL;
  baseVertexIndex_ = baseVertexIndex;
  return S_OK;
}

HRESULT FixedFunctionState::CheckDraw(PrimitiveType type, std::uint32_t primitiveCount, bool streamSet,
                                      bool streamLocked, std::uint64_t& vertices) const {
  if (!inScene_ || primitiveCount == 0 || !streamSet || streamLocked || VertexSize(fvf_) == 0 ||
      stride_ < VertexSize(fvf_)) {
    return E_INVALIDCALL;
  }
  // A strip of n triangles uses n + 2 vertices, a list 3n: 2 primitives give 4 or 6; 64-bit
  // arithmetic keeps 3 × 0xFFFFFFFF from wrapping.
  vertices = type == PrimitiveType::TriangleList ? 3ull * primitiveCount : primitiveCount + 2ull;
  return S_OK;
}

HRESULT FixedFunctionState::CheckIndices(const BufferStore* indices, std::uint32_t startIndex,
                                         std::uint64_t indexCount, std::uint32_t streamLength) const {
  // startIndex + indexCount is summed in 64 bits; Length() / 2 counts whole 16-bit indices, so an
  // odd last byte is never read.
  if (!indices || indices->IsLocked() || startIndex + indexCount > indices->Length() / 2) return E_INVALIDCALL;
  const std::uint64_t available = VerticesIn(streamLength);
  const std::uint8_t* bytes = indices->Bytes() + 2ull * startIndex;
  for (std::uint64_t i = 0; i < indexCount; ++i) {
    std::uint16_t index;
    std::memcpy(&index, bytes + 2 * i, sizeof index);
    if (baseVertexIndex_ + std::uint64_t{index} >= available) return E_INVALIDCALL;
  }
  return S_OK;
}

std::uint32_t FixedFunctionState::VerticesIn(std::uint32_t streamLength) const {
  const std::uint32_t size = VertexSize(fvf_);
  // The last vertex needs only its own size, not a full stride: stride 28, size 20 and 76 bytes
  // give (76 - 20) / 28 + 1 = 3; stride_ must be nonzero, as a passed CheckDraw ensures.
  return streamLength < size ? 0 : (streamLength - size) / stride_ + 1;
}

}  // namespace halvarn
