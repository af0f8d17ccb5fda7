/* Pre-transformed vertices: x, y in back-buffer pixels (y down), depth z in 0..1, 1/w; a diffuse colour. */
#version 330 core

layout(location = 0) in vec4 aPositionRhw;
layout(location = 1) in vec4 aDiffuse;
layout(location = 2) in vec2 aTexCoord;

uniform vec2 uTargetSize;  // back buffer width and height in pixels

out vec2 vTexCoord;
out vec4 vColour;

void main() {
  float w = aPositionRhw.w > 0.0 ? 1.0 / aPositionRhw.w : 1.0;
  // Pixel rows map straight onto OpenGL rows: the back buffer keeps the top row at row 0.
  vec2 ndc = aPositionRhw.xy / uTargetSize * 2.0 - 1.0;
  gl_Position = vec4(ndc, 2.0 * aPositionRhw.z - 1.0, 1.0) * w;
  vTexCoord = aTexCoord;
  vColour = aDiffuse;
}
