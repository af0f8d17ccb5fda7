// The OpenGL device's draws: checks against the buffers, then one OpenGL draw call.
#include "render/gl/gl_device.h"

namespace halvarn {

namespace {

// Any type other than TriangleList is drawn as a strip.
GLenum GlMode(PrimitiveType type) { return type == PrimitiveType::TriangleList ? GL_TRIANGLES : GL_TRIANGLE_STRIP; }

// With a buffer bound, OpenGL takes an offset into it in the form of a pointer.
const void* ByteOffset(std::uint64_t offset) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)); }

}  // namespace

// Whether a stream is set and whether it is locked are read here, so the caller can keep its
// checks free of OpenGL.
HRESULT GlDevice::CheckDrawState(PrimitiveType type, std::uint32_t primitiveCount, std::uint64_t& vertices) const {
  return CheckDraw(type, primitiveCount, stream_ != nullptr, stream_ && stream_->Store().IsLocked(), vertices);
}

std::uint32_t GlDevice::VerticesInStream() const {
  return VerticesIn(stream_->Store().Length());
}

// Checks run before anything touches OpenGL, so a refused draw leaves the context as it was.
HRESULT GlDevice::DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
  std::uint64_t vertices = 0;
  const HRESULT hr = CheckDrawState(type, primitiveCount, vertices);
  if (Failed(hr)) return hr;
  // The sum is 64-bit, so it cannot wrap. For example, startVertex 10 with 4 vertices needs at
  // least 14 vertices in the stream.
  if (startVertex + vertices > VerticesInStream()) return E_INVALIDCALL;
  // Base vertex 0: glDrawArrays takes startVertex as its own first argument.
  if (!PrepareDraw(0)) return E_DEVICELOST;
  gl_->Gl().glDrawArrays(GlMode(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(vertices));
  return FinishDraw();
}

// minIndex and vertexCount are not used; the range is checked from the indices themselves against
// the stream's length.
HRESULT GlDevice::DrawIndexedPrimitive(PrimitiveType type, std::uint32_t, std::uint32_t, std::uint32_t startIndex,
                                       std::uint32_t primitiveCount) {
  std::uint64_t indexCount = 0;
  HRESULT hr = CheckDrawState(type, primitiveCount, indexCount);
  if (Failed(hr)) return hr;
  hr = CheckIndices(indices_ ? &indices_->Store().Memory() : nullptr, startIndex, indexCount, stream_->Store().Length());
  if (Failed(hr)) return hr;
  // The index buffer is bound after PrepareDraw has bound the vertex array, because the
  // element-array binding belongs to the vertex array. baseVertexIndex_ is applied by shifting the
  // attribute pointers.
  if (!PrepareDraw(baseVertexIndex_) || !indices_->Store().Bind(GL_ELEMENT_ARRAY_BUFFER)) return E_DEVICELOST;
  // Indices are 16-bit, so startIndex 6 starts at byte 12.
  gl_->Gl().glDrawElements(GlMode(type), static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT,
                           ByteOffset(2ull * startIndex));
  return FinishDraw();
}

Matrix GlDevice::WorldViewProjection() const {
  return worldViewProjection_;
}

bool GlDevice::PrepareDraw(std::uint32_t baseVertex) {
  if (!gl_->MakeCurrent()) return false;
  QOpenGLExtraFunctions& f = gl_->Gl();
  // Clears older errors so that FinishDraw reports only this draw's.
  gl_->TakeErrors();
  const Size size = backBuffer_->Dimensions();
  const GLuint framebuffer = backBuffer_->Framebuffer();
  if (framebuffer == 0) return false;
  f.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  f.glViewport(0, 0, size.width, size.height);
  // The fourth byte of the back buffer is the sky picture's, never the blend's.
  f.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  if (blend_) {
    f.glEnable(GL_BLEND);
    f.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    f.glDisable(GL_BLEND);
  }

  const GlProgram* program = programs_.For(fvf_);
  f.glUseProgram(program->name);
  // Grid vertices go through the matrix, while the other layout gives positions already in target
  // pixels and is scaled by the target size.
  const bool transformed = fvf_ == kGridVertexFvf;
  if (transformed) {
    const Matrix product = WorldViewProjection();
    f.glUniformMatrix4fv(program->worldViewProjection, 1, GL_FALSE, &product.m[0][0]);
  } else {
    f.glUniform2f(program->targetSize, static_cast<GLfloat>(size.width), static_cast<GLfloat>(size.height));
  }
  f.glUniform1i(program->texture, 0);
  // Tells the shader whether there is a texture to sample, because texture name 0 is bound when
  // there is none.
  f.glUniform1i(program->textureSet, texture_ != nullptr ? 1 : 0);
  const GLuint textureName = texture_ ? texture_->Name() : 0;
  if (texture_ && textureName == 0) return false;
  f.glActiveTexture(GL_TEXTURE0);
  f.glBindTexture(GL_TEXTURE_2D, textureName);
  // Set per draw on the bound texture, because the filter is device state, not texture state.
  if (texture_) f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linearMagnification_ ? GL_LINEAR : GL_NEAREST);

  f.glBindVertexArray(vertexArray_);
  if (!stream_->Store().Bind(GL_ARRAY_BUFFER)) return false;
  // Bytes to the base vertex, in 64 bits. For example, base vertex 100 at stride 28 is byte 2800.
  const std::uint64_t base = std::uint64_t{baseVertex} * stride_;
  const auto stride = static_cast<GLsizei>(stride_);
  // Attribute 0 position, 1 diffuse colour, 2 texture coordinates, as the shaders place them.
  f.glEnableVertexAttribArray(0);
  f.glEnableVertexAttribArray(2);
  if (transformed) {
    // Position is 3 floats (12 bytes), then texture coordinates follow at byte 12; there is no
    // colour.
    f.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, ByteOffset(base));
    f.glDisableVertexAttribArray(1);
    f.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, ByteOffset(base + 12));
  } else {
    // Position is 4 floats (16 bytes), colour is 4 bytes at 16, and texture coordinates are at 20.
    f.glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, ByteOffset(base));
    // The colour's bytes are B, G, R, A in memory.
    f.glEnableVertexAttribArray(1);
    // A size of GL_BGRA with normalized unsigned bytes makes OpenGL swap the first and third
    // bytes, so the shader gets red first.
    f.glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, ByteOffset(base + 16));
    f.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, ByteOffset(base + 20));
  }
  return true;
}

// Unbinds so that other users of the context find none of this draw's bindings. S_OK only when no
// OpenGL error was raised since PrepareDraw.
HRESULT GlDevice::FinishDraw() {
  QOpenGLExtraFunctions& f = gl_->Gl();
  f.glBindVertexArray(0);
  f.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  f.glUseProgram(0);
  return gl_->TakeErrors() ? S_OK : E_FAIL;
}

}  // namespace halvarn
