// Creating and destroying a colour texture with its framebuffer.
#include "render/gl/gl_colour_target.h"

#include "render/gl/gl_context.h"

namespace halvarn {

bool GlColourTarget::Create(GlContext& gl, Size size) {
  QOpenGLExtraFunctions& f = gl.Gl();
  // Clears errors left from earlier calls, so the check after creation sees only this one's.
  gl.TakeErrors();
  // NewPointSampledTexture leaves the texture bound, so the glTexImage2D below allocates its
  // storage. Null data leaves the contents undefined.
  texture = NewPointSampledTexture(f);
  f.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  f.glBindTexture(GL_TEXTURE_2D, 0);
  f.glGenFramebuffers(1, &framebuffer);
  f.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  const bool complete = f.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  f.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Either an error or an incomplete framebuffer sends it to Destroy. That deletes whichever names
  // were made and zeroes both.
  if (gl.TakeErrors() && complete) return true;
  Destroy(gl);
  return false;
}

void GlColourTarget::Destroy(GlContext& gl) {
  QOpenGLExtraFunctions& f = gl.Gl();
  if (framebuffer != 0) f.glDeleteFramebuffers(1, &framebuffer);
  if (texture != 0) f.glDeleteTextures(1, &texture);
  // Zeroing both names makes a second Destroy do nothing.
  framebuffer = texture = 0;
}

}  // namespace halvarn
