// A texture: processor copies of every mip level, level 0 mirrored in an OpenGL texture.
#pragma once
#include <memory>
#include <vector>

#include "render/gl/gl_context.h"
#include "render/pixel_store.h"
#include "render/texture_levels.h"
#include "render/graphics.h"

namespace halvarn {

class GlTexture final : public Texture, public std::enable_shared_from_this<GlTexture> {
 public:
  // levels 0 makes the full chain down to 1 × 1. Fails for a zero or too large size, more
  // levels than the chain has, or a format without a texel layout.
  static HRESULT Create(std::shared_ptr<GlContext> gl, std::uint32_t width, std::uint32_t height,
                        std::uint32_t levels, PixelFormat format, std::shared_ptr<Texture>& texture);
  ~GlTexture() override;

  std::uint32_t GetLevelCount() override;
  HRESULT GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) override;
  HRESULT LockRect(std::uint32_t level, LockedRect& locked, const Rect* rect, std::uint32_t flags) override;
  // Unlocking level 0 uploads the locked rectangle (unless it was locked read-only, or the
  // OpenGL copy was let go). The lower levels stay processor-side: the sampler never leaves
  // level 0.
  //
  // A texture whose level 0 is written once (a picture) keeps it only on the OpenGL side:
  // the processor copy goes after the first upload, and should the level be locked again it
  // is read back and kept from then on (a texture written every frame).
  HRESULT UnlockRect(std::uint32_t level) override;
  // Level 0 is uploaded straight from the adopted bytes, which then go as after a first
  // upload; the lower levels are kept as they came.
  HRESULT AdoptLevels(std::vector<StoredLevel>& levels) override;

  const GlContext* Context() const { return gl_.get(); }
  // The OpenGL texture to sample.
  GLuint Name() const { return name_; }

  explicit GlTexture(std::shared_ptr<GlContext> gl) : gl_(std::move(gl)) {}

 private:
  HRESULT ReadBackTopLevel();
  // Specifies level 0 at size from the processor copy, or empty (pixels null) at size.
  bool SpecifyTopLevel(std::uint32_t width, std::uint32_t height, const std::uint8_t* pixels);
  // Uploads area of the processor copy of level 0, then lets the copy go unless it is kept.
  HRESULT UploadTopLevel(const Rect& area);

  std::shared_ptr<GlContext> gl_;
  GLuint name_ = 0;
  std::vector<PixelStore> levels_;
  bool keepTopLevel_ = false;  // level 0 was locked after its first upload
};

}  // namespace halvarn
