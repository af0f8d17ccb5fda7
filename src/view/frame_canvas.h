// A raster window's picture: processor-drawn frames written into the window system's shared buffer.
#pragma once
#include <QBackingStore>
#include <thread>

#include "render/soft/soft_render_window.h"

class QWindow;

namespace halvarn {

// Qt's backing store of a QSurface::RasterSurface window: on X11 an MIT-SHM image the server
// reads in place, on Wayland a wl_shm buffer the compositor reads, so a frame costs one copy
// into it (a scaled one when sizes differ), or none of its own when the device writes the
// frame there itself (Begin), and no OpenGL context is made.
class FrameCanvas {
 public:
  explicit FrameCanvas(QWindow& window);
  ~FrameCanvas();
  FrameCanvas(const FrameCanvas&) = delete;
  FrameCanvas& operator=(const FrameCanvas&) = delete;

  // Fills the window with the frame, scaled smoothly to its size when the two differ. A
  // window that is not exposed has nothing to show, which is no failure; false when the
  // frame is empty or the window's buffer cannot be had (no memory for it).
  bool Show(const FramePixels& frame);

  // The backing store's image itself, opened for painting, when the window is exposed at
  // exactly that size and the image is 4 bytes a pixel, B, G, R, A (RGB32 or premultiplied
  // ARGB32, the same for opaque pixels); empty otherwise. An opened image is handed to the window system by ShowWritten.
  WritableFrame Begin(Size size);
  void ShowWritten();

  // On X11, once the window is created at its size: makes the backing store's image (an
  // MIT-SHM segment, 8 MB at 1920x1080, whose 4 KiB pages each fault on their first write)
  // and faults its pages in on a thread of its own while the pictures are prepared, so that
  // the first frame's writes meet no faults. Every later use of the
  // store waits for that thread first.
  void PrefaultBuffer();

 private:
  void AwaitPrefault();

  QWindow& window_;
  QBackingStore store_;
  bool painting_ = false;  // Begin opened the store
  std::thread prefault_;
};

}  // namespace halvarn
