// Covering a surface with a frame: a row copy at the same size, pixman's bilinear scaling otherwise.
#include "view/layer_shell/frame_cover.h"

#include <pixman.h>

#include <algorithm>
#include <cstring>

namespace halvarn {

void CoverWithFrame(const FramePixels& frame, std::uint8_t* target, std::int32_t targetPitch, Size targetSize) {
  if (!frame.bits || frame.size.width <= 0 || frame.size.height <= 0 || !target || targetSize.width <= 0 ||
      targetSize.height <= 0) {
    return;
  }
  if (frame.size.width == targetSize.width && frame.size.height == targetSize.height) {
    const std::size_t rowBytes = static_cast<std::size_t>(targetSize.width) * 4;
    for (std::int32_t y = 0; y < targetSize.height; ++y) {
      std::memcpy(target + static_cast<std::ptrdiff_t>(y) * targetPitch,
                  frame.bits + static_cast<std::ptrdiff_t>(y) * frame.pitch, rowBytes);
    }
    return;
  }
  // pixman reads the source through this image only; it never writes to it.
  pixman_image_t* source =
      pixman_image_create_bits(PIXMAN_x8r8g8b8, frame.size.width, frame.size.height,
                               reinterpret_cast<std::uint32_t*>(const_cast<std::uint8_t*>(frame.bits)), frame.pitch);
  pixman_image_t* destination = pixman_image_create_bits(PIXMAN_x8r8g8b8, targetSize.width, targetSize.height,
                                                         reinterpret_cast<std::uint32_t*>(target), targetPitch);
  if (source && destination) {
    const double scale = std::max(static_cast<double>(targetSize.width) / frame.size.width,
                                  static_cast<double>(targetSize.height) / frame.size.height);
    // The transform takes target coordinates to frame coordinates.
    pixman_f_transform toFrame;
    pixman_f_transform_init_scale(&toFrame, 1.0 / scale, 1.0 / scale);
    pixman_f_transform_translate(&toFrame, nullptr, (frame.size.width - targetSize.width / scale) / 2.0,
                                 (frame.size.height - targetSize.height / scale) / 2.0);
    pixman_transform fixed;
    pixman_transform_from_pixman_f_transform(&fixed, &toFrame);
    pixman_image_set_transform(source, &fixed);
    pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Samples at the frame's edge take the edge's colour, not black from outside it.
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, destination, 0, 0, 0, 0, 0, 0, targetSize.width,
                             targetSize.height);
  }
  if (source) pixman_image_unref(source);
  if (destination) pixman_image_unref(destination);
}

}  // namespace halvarn
