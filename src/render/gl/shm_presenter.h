// Whole frames put into X11 windows through a shared-memory image, for software OpenGL.
#pragma once
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "render/graphics.h"

namespace halvarn {

// A software rasteriser draws a full-screen copy into the window's buffer, and then copies
// that buffer to the server once more: reading the back buffer into memory the X server
// shares and putting it from there does the same with one plain copy. On real graphics
// hardware reading back stalls the pipeline, so this is for software OpenGL only.
class ShmPresenter {
 public:
  // Null when the application's display is not X11, or its server cannot take shared memory
  // as a file descriptor (MIT-SHM 1.2, over a local socket). Passed that way the memory has
  // no name of its own, unlike a System V segment, which an abrupt end between its creation
  // and its removal mark would leave behind: nothing of it outlives the process.
  static std::unique_ptr<ShmPresenter> Create();
  ~ShmPresenter();
  ShmPresenter(const ShmPresenter&) = delete;
  ShmPresenter& operator=(const ShmPresenter&) = delete;

  // Fills the shared image (rows top first, 4 bytes a pixel as the X server stores a 24-bit
  // window's pixels: B, G, R, filler) and puts it at the window's top left. False, with
  // nothing put, when the window is not a 24-bit one, the server cannot share our memory
  // (a display on another machine) or fill fails; the caller then presents another way.
  bool Put(std::uint32_t window, Size size, const std::function<bool(std::uint8_t* pixels)>& fill);
  // The shared image of that size, for writing now: once the server has read the last put.
  // Its bytes stay until the next call that writes into it, so a frame drawn here is put
  // by a fill that leaves them as they are. Null when the server cannot share our memory.
  std::uint8_t* WritableImage(Size size);

 private:
  explicit ShmPresenter(xcb_connection_t* connection) : connection_(connection) {}
  bool ReserveImage(Size size);
  void ReleaseImage();
  void WaitUntilImageRead();
  bool IsPlainWindow(std::uint32_t window);
  xcb_gcontext_t GraphicsContextFor(std::uint32_t window);

  xcb_connection_t* connection_;
  // Set when the server refused our memory: it will not take it later either.
  bool unusable_ = false;
  std::uint8_t* pixels_ = nullptr;
  std::size_t mappedBytes_ = 0;
  xcb_shm_seg_t segment_ = 0;
  Size size_;
  // The server has read the image once this round trip, sent after the last put, returns.
  std::optional<xcb_get_input_focus_cookie_t> lastPutRead_;
  std::map<std::uint32_t, xcb_gcontext_t> graphicsContexts_;
  std::map<std::uint32_t, bool> plainWindows_;
};

}  // namespace halvarn
