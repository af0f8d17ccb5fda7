// Shared helpers for the OpenGL graphics layer tests: off-screen devices, sky uploads,
// read-backs and a pre-transformed quad.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "render/gl/gl_graphics_system.h"
#include "render/fixed_size_window.h"
#include "render/graphics.h"

namespace halvarn::test {

std::shared_ptr<Device> MakeDevice(Size size, GlGraphicsOptions options = {});

// Bytes B, G, R, X of one pixel.
struct Bgrx {
  std::uint8_t b, g, r, x;
  friend bool operator==(const Bgrx&, const Bgrx&) = default;
};

// A width × height X8R8G8B8 image surface filled by pixel(x, y).
template <class PixelFn>
std::shared_ptr<Surface> MakeImage(Device& device, int width, int height, PixelFn pixel);
// Copies the whole image onto the back buffer.
void CopyToBackBuffer(Device& device, Surface& image);
// The back buffer's pixels in rect, row by row.
std::vector<Bgrx> ReadBack(Device& device, Rect rect);
Bgrx ReadPixel(Device& device, int x, int y);

// Draws texture over the pixel rectangle rect of the back buffer as a pre-transformed
// strip with the given diffuse colour and magnification, blended when blend is set, inside
// its own scene.
void DrawQuad(Device& device, Texture* texture, Rect rect, std::uint32_t diffuse, std::uint32_t magFilter, bool blend);

// A texture of the format whose level 0 gets the given bytes row by row (packed).
std::shared_ptr<Texture> MakeTexture(Device& device, int width, int height, PixelFormat format,
                                     const std::vector<std::uint8_t>& bytes);

template <class PixelFn>
std::shared_ptr<Surface> MakeImage(Device& device, int width, int height, PixelFn pixel) {
  std::shared_ptr<Surface> image;
  if (Failed(device.CreateImageSurface(width, height, PixelFormat::X8R8G8B8, image))) return nullptr;
  LockedRect locked;
  if (Failed(image->LockRect(locked, nullptr, 0))) return nullptr;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Bgrx p = pixel(x, y);
      std::uint8_t* at = locked.bits + y * locked.pitch + 4 * x;
      at[0] = p.b, at[1] = p.g, at[2] = p.r, at[3] = p.x;
    }
  }
  image->UnlockRect();
  return image;
}

}  // namespace halvarn::test
