// One device's OpenGL context: creation, version check and switching surfaces.
#include "render/gl/gl_context.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QWindow>

#include "render/gl/gl_render_window.h"

namespace halvarn {

std::shared_ptr<GlContext> GlContext::Create() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  std::shared_ptr<GlContext> gl(new GlContext);
  gl->context_ = std::make_unique<QOpenGLContext>();
  gl->context_->setFormat(GlSurfaceFormat());
  if (!gl->context_->create()) return nullptr;
  const QSurfaceFormat actual = gl->context_->format();
  if (actual.renderableType() != QSurfaceFormat::OpenGL || actual.version() < qMakePair(3, 3)) return nullptr;

  gl->surface_ = std::make_unique<QOffscreenSurface>();
  gl->surface_->setFormat(actual);
  gl->surface_->create();
  if (!gl->surface_->isValid() || !gl->context_->makeCurrent(gl->surface_.get())) return nullptr;
  gl->functions_.initializeOpenGLFunctions();
  gl->functions_.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &gl->maxTextureSize_);
  return gl;
}

GlContext::~GlContext() {
  // Once the application object is gone the platform that made them is gone too: deleting
  // them then would crash at exit, so they are left to the process's end.
  if (!QCoreApplication::instance()) {
    (void)context_.release();
    (void)surface_.release();
    return;
  }
  if (context_ && QOpenGLContext::currentContext() == context_.get()) context_->doneCurrent();
}

bool GlContext::MakeCurrent() {
  if (!IsValid()) return false;
  // Current on the window it presented into is as good: everything is drawn into our own
  // framebuffers. Going back to the off-screen surface every frame would make the software
  // rasteriser drop and re-create the window's buffers (8 MiB of fresh pages per frame at
  // 1920x1080). Qt lets go of a window's surface when the window is destroyed.
  if (QOpenGLContext::currentContext() == context_.get() && context_->surface()) return true;
  return context_->makeCurrent(surface_.get());
}

bool GlContext::MakeCurrentOn(QWindow* window) { return IsValid() && context_->makeCurrent(window); }

void GlContext::SwapBuffers(QWindow* window) { context_->swapBuffers(window); }

bool GlContext::IsValid() const { return QCoreApplication::instance() && context_ && context_->isValid(); }

bool GlContext::TakeErrors() {
  bool clean = true;
  while (functions_.glGetError() != GL_NO_ERROR) clean = false;
  return clean;
}

GLuint GlContext::DefaultFramebuffer() const { return context_->defaultFramebufferObject(); }

GLuint NewPointSampledTexture(QOpenGLExtraFunctions& f) {
  GLuint texture = 0;
  f.glGenTextures(1, &texture);
  f.glBindTexture(GL_TEXTURE_2D, texture);
  f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  return texture;
}

}  // namespace halvarn
