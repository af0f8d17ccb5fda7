// A render window of a fixed client size, for drawing off screen and for tests.
#pragma once
#include "render/graphics.h"

namespace halvarn {

class FixedSizeWindow final : public RenderWindow {
 public:
  explicit FixedSizeWindow(Size size) : size_(size) {}
  Size ClientSize() const override { return size_; }

 private:
  Size size_;
};

}  // namespace halvarn
