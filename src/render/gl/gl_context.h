// One device's OpenGL context with its own off-screen surface, shared by the device's resources.
#pragma once
#include <QOpenGLExtraFunctions>
#include <memory>

class QOpenGLContext;
class QOffscreenSurface;
class QWindow;

namespace halvarn {

class GlContext {
 public:
  // Null when no OpenGL 3.3 context can be made (no application object, no OpenGL on the
  // platform, or too old a version).
  static std::shared_ptr<GlContext> Create();
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // Makes the context current on its off-screen surface, unless it already is current
  // (there or on the window it last presented into). Every object that issues OpenGL calls
  // does this first, so devices may interleave.
  bool MakeCurrent();
  // Makes it current on a window for presenting.
  bool MakeCurrentOn(QWindow* window);
  void SwapBuffers(QWindow* window);
  bool IsValid() const;
  GLuint DefaultFramebuffer() const;
  // Takes every pending OpenGL error; true when there was none.
  bool TakeErrors();

  QOpenGLExtraFunctions& Gl() { return functions_; }
  int MaxTextureSize() const { return maxTextureSize_; }

 private:
  GlContext() = default;

  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOffscreenSurface> surface_;
  QOpenGLExtraFunctions functions_;
  int maxTextureSize_ = 0;
};

// Generates a texture, binds it to GL_TEXTURE_2D and sets it to sample level 0 alone, by
// point; magnification may be changed per draw afterwards.
GLuint NewPointSampledTexture(QOpenGLExtraFunctions& f);

}  // namespace halvarn
