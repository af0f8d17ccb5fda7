// Graphics layer helpers: pixel sizes and the installed graphics system factory.
#include "render/graphics.h"

#include <utility>

namespace halvarn {

// Bytes in one pixel, 4 for X8R8G8B8 and 2 for A8L8. Unknown, or a value no case names, falls
// through to 0.
int BytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::X8R8G8B8:
    case PixelFormat::A8R8G8B8: return 4;
    case PixelFormat::A8L8:
    case PixelFormat::A4R4G4B4: return 2;
    case PixelFormat::Unknown: break;
  }
  return 0;
}

namespace {
// A function-local static exists before the first call that sets or reads it, whatever order
// globals are built in.
GraphicsSystemFactory& InstalledFactory() {
  static GraphicsSystemFactory factory;
  return factory;
}
}  // namespace

void SetGraphicsSystemFactory(GraphicsSystemFactory factory) { InstalledFactory() = std::move(factory); }

std::unique_ptr<GraphicsSystem> CreateGraphicsSystem() {
  const GraphicsSystemFactory& factory = InstalledFactory();
  // When no factory is installed, or an empty one was set, this returns null rather than calling
  // an empty std::function.
  return factory ? factory() : nullptr;
}

}  // namespace halvarn
