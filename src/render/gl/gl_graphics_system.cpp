// The OpenGL graphics system: display mode and device creation.
#include "render/gl/gl_graphics_system.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "render/device_request.h"
#include "render/gl/gl_device.h"
#include "render/gl/gl_render_window.h"

namespace halvarn {

GlGraphicsSystem::GlGraphicsSystem(GlGraphicsOptions options) : options_(std::move(options)) {}

HRESULT GlGraphicsSystem::GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode& mode) {
  // Adapter 0 is the only one.
  if (adapter != 0) return E_INVALIDCALL;
  return PrimaryScreenDisplayMode(mode);
}

HRESULT PrimaryScreenDisplayMode(DisplayMode& mode) {
  // primaryScreen needs a QGuiApplication, not a bare core application.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return E_FAIL;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return E_FAIL;
  // Logical size times the pixel ratio; for example, 1280 × 720 at ratio 1.5 gives 1920 × 1080.
  const QSize size = screen->size() * screen->devicePixelRatio();
  mode = {static_cast<std::uint32_t>(size.width()), static_cast<std::uint32_t>(size.height()),
          static_cast<std::uint32_t>(qRound(screen->refreshRate())), PixelFormat::X8R8G8B8};
  return S_OK;
}

HRESULT GlGraphicsSystem::CreateDevice(std::uint32_t adapter, RenderWindow* focusWindow,
                                       const PresentParameters& parameters, std::shared_ptr<Device>& device) {
  const HRESULT checked = CheckDeviceRequest(adapter, parameters);
  if (Failed(checked)) return checked;
  QWindow* window = nullptr;
  // Only a GlRenderWindow gives a window to present into. Any other window, or none, leaves window
  // null and makes an off-screen device.
  if (auto* glWindow = dynamic_cast<GlRenderWindow*>(focusWindow)) {
    window = glWindow->GlWindow();
    if (!window || window->surfaceType() != QSurface::OpenGLSurface) return E_INVALIDCALL;
  }
  Size size;
  // Asked for whether or not there is an OpenGL window, because the back buffer is always this
  // size.
  const HRESULT sized = RequestedBackBufferSize(focusWindow, parameters, size);
  if (Failed(sized)) return sized;
  return GlDevice::Create(window, size, options_, device);
}

}  // namespace halvarn
