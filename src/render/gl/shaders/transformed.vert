/* Positions in world units through world * view * projection; vertices carry no colour. */
#version 330 core

layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aTexCoord;

// The row-vector product world * view * projection, handed over untransposed so that
// multiplying a column vector here gives the same clip coordinates.
uniform mat4 uWorldViewProjection;

out vec2 vTexCoord;
out vec4 vColour;

void main() {
  vec4 clip = uWorldViewProjection * vec4(aPosition, 1.0);
  // The projection puts depth in 0..w, OpenGL clips to -w..w. The back buffer keeps the
  // picture's top row at OpenGL row 0, so up in clip space is down here.
  gl_Position = vec4(clip.x, -clip.y, 2.0 * clip.z - clip.w, clip.w);
  vTexCoord = aTexCoord;
  vColour = vec4(1.0);
}
