// What a fixed-function device keeps of the state it is set, with the checks of the states and
// draws the scene uses, shared by the OpenGL and the software device.
#pragma once
#include <array>
#include <cstdint>
#include <set>

#include "render/buffer_store.h"
#include "render/graphics.h"

namespace halvarn {

// Bytes a vertex of that layout takes; 0 for a layout the devices do not draw.
std::uint32_t VertexSize(std::uint32_t fvf);

// A device derives from this: the state calls that only keep a value are answered here; the
// textures and buffers a device holds are its own, so for those it passes only whether one was
// given and whether it made it.
class FixedFunctionState : public Device {
 public:
  HRESULT SetRenderState(RenderState state, std::uint32_t value) final;
  HRESULT SetTextureStageState(std::uint32_t stage, TextureStageState type, std::uint32_t value) final;
  HRESULT SetTransform(TransformType type, const Matrix& matrix) final;

 protected:
  FixedFunctionState();

  HRESULT BeginSceneState();
  HRESULT EndSceneState();
  HRESULT SetVertexLayout(std::uint32_t fvf);
  static HRESULT CheckTextureArguments(std::uint32_t stage, bool given, bool ownTexture);
  // Keeps stride when the arguments pass.
  HRESULT SetStreamArguments(std::uint32_t stream, bool given, bool ownBuffer, std::uint32_t stride);
  // Keeps baseVertexIndex when the arguments pass.
  HRESULT SetIndexArguments(bool given, bool ownBuffer, std::uint32_t baseVertexIndex);

  // Checks the state both draws need; vertices is how many the primitives use.
  HRESULT CheckDraw(PrimitiveType type, std::uint32_t primitiveCount, bool streamSet, bool streamLocked,
                    std::uint64_t& vertices) const;
  // Checks an indexed draw after CheckDraw: the index buffer (given, not locked, holding the
  // indexCount 16-bit indices from startIndex) and every index, moved by the base vertex index,
  // against the whole vertices in a stream of streamLength bytes. minIndex and vertexCount of a
  // draw only hint at the range the indices use, so every index is checked: no draw may read
  // past the vertex buffer.
  HRESULT CheckIndices(const BufferStore* indices, std::uint32_t startIndex, std::uint64_t indexCount,
                       std::uint32_t streamLength) const;
  // Whole vertices of the current layout and stride in a stream of streamLength bytes.
  std::uint32_t VerticesIn(std::uint32_t streamLength) const;

  // Formats CreateTexture answers as not available, as a driver without them would: the
  // format fallback is tried against them.
  std::set<PixelFormat> refusedTextureFormats_;
  bool inScene_ = false;
  bool blend_ = false;
  bool linearMagnification_ = false;
  std::array<Matrix, 3> transforms_{};
  Matrix worldViewProjection_{};  // kept as world × view × projection at every SetTransform
  std::uint32_t stride_ = 0;
  std::uint32_t baseVertexIndex_ = 0;
  std::uint32_t fvf_ = 0;
};

}  // namespace halvarn
