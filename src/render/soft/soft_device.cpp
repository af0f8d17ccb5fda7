// The software device: creation, frame control, presenting, resources and state.
#include "render/soft/soft_device.h"

#include <atomic>

namespace halvarn {

namespace {
std::uint64_t NextDeviceId() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

Matrix Identity() {
  Matrix identity;
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
  return identity;
}
}  // namespace

std::uint32_t SoftVertexSize(std::uint32_t fvf) {
  switch (fvf) {
    case kGridVertexFvf: return 20;
    case kGlareVertexFvf: return 28;
    default: return 0;
  }
}

SoftDevice::SoftDevice(SoftRenderWindow* window, unsigned threads)
    : id_(NextDeviceId()), window_(window), pool_(threads) {
  transforms_.fill(Identity());
  worldViewProjection_ = Identity();
}

HRESULT SoftDevice::Create(SoftRenderWindow* window, Size backBufferSize, const SoftGraphicsOptions& options,
                           std::shared_ptr<Device>& device) {
  if (backBufferSize.width <= 0 || backBufferSize.height <= 0 ||
      backBufferSize.width > static_cast<std::int32_t>(kSoftMaxSide) ||
      backBufferSize.height > static_cast<std::int32_t>(kSoftMaxSide)) {
    return E_INVALIDCALL;
  }
  auto created = std::make_shared<SoftDevice>(window, options.threads);
  created->refusedTextureFormats_ = options.refusedTextureFormats;
  created->backBuffer_ = SoftSurface::CreateBackBuffer(backBufferSize, created->id_);
  if (!created->backBuffer_) return E_OUTOFMEMORY;
  device = std::move(created);
  return S_OK;
}

HRESULT SoftDevice::TestCooperativeLevel() { return S_OK; }

HRESULT SoftDevice::BeginScene() {
  if (inScene_) return E_INVALIDCALL;
  inScene_ = true;
  return S_OK;
}

HRESULT SoftDevice::EndScene() {
  if (!inScene_) return E_INVALIDCALL;
  inScene_ = false;
  return S_OK;
}

HRESULT SoftDevice::Present() {
  if (inScene_) return E_INVALIDCALL;
  if (!window_) return S_OK;
  SoftPixels& pixels = backBuffer_->Pixels();
  const FramePixels frame{pixels.PixelAt(0, 0), pixels.Pitch(),
                          {static_cast<std::int32_t>(pixels.Desc().width), static_cast<std::int32_t>(pixels.Desc().height)}};
  return window_->ShowFrame(frame) ? S_OK : E_FAIL;
}

HRESULT SoftDevice::GetRenderTarget(std::shared_ptr<Surface>& target) {
  target = backBuffer_;
  return S_OK;
}

HRESULT SoftDevice::CreateImageSurface(std::uint32_t width, std::uint32_t height, PixelFormat format,
                                       std::shared_ptr<Surface>& surface) {
  return SoftSurface::CreateImage(width, height, format, surface);
}

HRESULT SoftDevice::CopyRects(Surface* source, const Rect* sourceRects, std::uint32_t count, Surface* destination,
                              const Point* destinationPoints) {
  return SoftCopyRects(id_, source, sourceRects, count, destination, destinationPoints);
}

// Usage and pool mean nothing here: every resource lives in processor memory.
HRESULT SoftDevice::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t,
                                  PixelFormat format, Pool, std::shared_ptr<Texture>& texture) {
  if (refusedTextureFormats_.contains(format)) return E_NOTAVAILABLE;
  return SoftTexture::Create(id_, width, height, levels, format, texture);
}

HRESULT SoftDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t, std::uint32_t, Pool,
                                       std::shared_ptr<VertexBuffer>& buffer) {
  return SoftVertexBuffer::Create(id_, length, buffer);
}

HRESULT SoftDevice::CreateIndexBuffer(std::uint32_t length, std::uint32_t, Pool, std::shared_ptr<IndexBuffer>& buffer) {
  return SoftIndexBuffer::Create(id_, length, buffer);
}

// Only the states the scene uses are supported: no culling, no lighting, no depth buffer,
// and blending, when on, of source alpha over the rest.
HRESULT SoftDevice::SetRenderState(RenderState state, std::uint32_t value) {
  switch (state) {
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
HRESULT SoftDevice::SetTextureStageState(std::uint32_t stage, TextureStageState type, std::uint32_t value) {
  if (stage != 0) return E_INVALIDCALL;
  switch (type) {
    case TextureStageState::ColorOp:
    case TextureStageState::AlphaOp: return value == kTopModulate ? S_OK : E_INVALIDCALL;
    case TextureStageState::ColorArg1:
    case TextureStageState::AlphaArg1: return value == kArgTexture ? S_OK : E_INVALIDCALL;
    case TextureStageState::MagFilter:
      if (value != kFilterPoint && value != kFilterLinear) return E_INVALIDCALL;
      linearMagnification_ = value == kFilterLinear;
      return S_OK;
  }
  return E_INVALIDCALL;
}

HRESULT SoftDevice::SetTransform(TransformType type, const Matrix& matrix) {
  const auto index = static_cast<std::size_t>(type);
  if (index >= transforms_.size()) return E_INVALIDCALL;
  transforms_[index] = matrix;
  // Row-vector product world × view × projection, as a point goes through them.
  const auto multiply = [](const Matrix& a, const Matrix& b) {
    Matrix product;
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) sum += a.m[row][k] * b.m[k][column];
        product.m[row][column] = sum;
      }
    }
    return product;
  };
  worldViewProjection_ = multiply(multiply(transforms_[0], transforms_[1]), transforms_[2]);
  return S_OK;
}

// The device holds on to what is set, as a reference, until something else is set.
HRESULT SoftDevice::SetTexture(std::uint32_t stage, Texture* texture) {
  auto* soft = dynamic_cast<SoftTexture*>(texture);
  if (stage != 0 || (texture && (!soft || soft->Owner() != id_))) return E_INVALIDCALL;
  texture_ = soft ? soft->shared_from_this() : nullptr;
  return S_OK;
}

HRESULT SoftDevice::SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) {
  auto* soft = dynamic_cast<SoftVertexBuffer*>(buffer);
  if (stream != 0 || (buffer && (!soft || soft->Owner() != id_ || stride == 0))) return E_INVALIDCALL;
  stream_ = soft ? soft->shared_from_this() : nullptr;
  stride_ = stride;
  return S_OK;
}

HRESULT SoftDevice::SetIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex) {
  auto* soft = dynamic_cast<SoftIndexBuffer*>(buffer);
  if (buffer && (!soft || soft->Owner() != id_)) return E_INVALIDCALL;
  indices_ = soft ? soft->shared_from_this() : nullptr;
  baseVertexIndex_ = baseVertexIndex;
  return S_OK;
}

HRESULT SoftDevice::SetVertexShader(std::uint32_t fvf) {
  if (SoftVertexSize(fvf) == 0) return E_INVALIDCALL;
  fvf_ = fvf;
  return S_OK;
}

}  // namespace halvarn
