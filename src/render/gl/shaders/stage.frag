/* Texture stage 0: colour and alpha are the texel times the vertex colour. */
#version 330 core

uniform sampler2D uTexture;
uniform bool uTextureSet;  // without a texture the texel counts as opaque white

in vec2 vTexCoord;
in vec4 vColour;

out vec4 fragColour;

void main() {
  vec4 texel = uTextureSet ? texture(uTexture, vTexCoord) : vec4(1.0);
  fragColour = texel * vColour;
}
