// Writing a frame into a raster window's backing store and handing it to the window system.
#include "view/frame_canvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWindow>
#include <pixman.h>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "base/page_prefault.h"

namespace halvarn {

namespace {

// Copies the frame into a same-sized Qt image of 32-bit pixels with the alpha byte set to 255:
// pixman's SIMD path (x8r8g8b8 to a8r8g8b8), a fraction of what QPainter's general conversion
// and blend cost a frame.
void CopyOpaque(const FramePixels& frame, QImage& image) {
  pixman_image_t* from =
      pixman_image_create_bits(PIXMAN_x8r8g8b8, frame.size.width, frame.size.height,
                               reinterpret_cast<std::uint32_t*>(const_cast<std::uint8_t*>(frame.bits)), frame.pitch);
  pixman_image_t* to = pixman_image_create_bits(PIXMAN_a8r8g8b8, image.width(), image.height(),
                                                reinterpret_cast<std::uint32_t*>(image.bits()),
                                                static_cast<int>(image.bytesPerLine()));
  if (from && to) {
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, frame.size.width, frame.size.height);
  }
  if (from) pixman_image_unref(from);
  if (to) pixman_image_unref(to);
}

}  // namespace

FrameCanvas::FrameCanvas(QWindow& window) : window_(window), store_(&window) {}

FrameCanvas::~FrameCanvas() { AwaitPrefault(); }

void FrameCanvas::PrefaultBuffer() {
  // Wayland's buffers come and go with the compositor's releases: only X11's image stays.
  if (prefault_.joinable() || painting_ || !window_.handle() ||
      QGuiApplication::platformName() != QLatin1String("xcb")) {
    return;
  }
  const QSize size = window_.size();
  if (size.isEmpty() || window_.devicePixelRatio() != 1.0) return;
  if (store_.size() != size) store_.resize(size);
  const QRect whole(QPoint(0, 0), size);
  store_.beginPaint(whole);
  auto* image = dynamic_cast<QImage*>(store_.paintDevice());
  void* bits = image && !image->isNull() ? image->bits() : nullptr;
  const auto bytes = image ? static_cast<std::size_t>(image->sizeInBytes()) : 0;
  // Nothing painted, nothing flushed: the window shows nothing of it until the first frame.
  store_.endPaint();
  if (!bits) return;
  try {
    prefault_ = std::thread([bits, bytes] { PrefaultForWriting(bits, bytes); });
  } catch (const std::system_error&) {
    // No thread to be had: the first frame's writes fault the pages in as before.
  }
}

void FrameCanvas::AwaitPrefault() {
  if (prefault_.joinable()) prefault_.join();
}

bool FrameCanvas::Show(const FramePixels& frame) {
  AwaitPrefault();
  if (!frame.bits || frame.size.width <= 0 || frame.size.height <= 0 || frame.pitch < 4 * frame.size.width) {
    return false;
  }
  if (!window_.isExposed()) return true;
  const QRect whole(QPoint(0, 0), window_.size());
  if (store_.size() != whole.size()) store_.resize(whole.size());
  store_.beginPaint(whole);
  auto* image = dynamic_cast<QImage*>(store_.paintDevice());
  if (!image || image->isNull()) {
    store_.endPaint();
    return false;
  }
  const QImage source(frame.bits, frame.size.width, frame.size.height, frame.pitch, QImage::Format_RGB32);
  if (image->format() == QImage::Format_RGB32 && image->size() == source.size()) {
    // The window system's own layout of an opaque window (B, G, R, filler): rows as they are.
    const auto rowBytes = static_cast<std::size_t>(4 * frame.size.width);
    for (int row = 0; row < frame.size.height; ++row) {
      std::memcpy(image->scanLine(row), source.constScanLine(row), rowBytes);
    }
  } else if (image->format() == QImage::Format_ARGB32_Premultiplied && image->size() == source.size()) {
    // Qt's Wayland buffers (B, G, R, A), which the compositor blends: the frame made opaque.
    CopyOpaque(frame, *image);
  } else {
    QPainter painter(image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(whole, source);
  }
  store_.endPaint();
  store_.flush(whole);
  return true;
}

WritableFrame FrameCanvas::Begin(Size size) {
  AwaitPrefault();
  const QSize pixels(size.width, size.height);
  if (painting_ || !window_.isExposed() || window_.size() != pixels || window_.devicePixelRatio() != 1.0) return {};
  const QRect whole(QPoint(0, 0), pixels);
  if (store_.size() != pixels) store_.resize(pixels);
  store_.beginPaint(whole);
  auto* image = dynamic_cast<QImage*>(store_.paintDevice());
  // Opaque pixels read the same in both layouts the window systems give an opaque window.
  const bool opaqueLayout =
      image && (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied);
  if (!opaqueLayout || image->size() != pixels) {
    store_.endPaint();
    return {};
  }
  painting_ = true;
  return {image->bits(), static_cast<std::int32_t>(image->bytesPerLine()), size};
}

void FrameCanvas::ShowWritten() {
  if (!painting_) return;
  painting_ = false;
  store_.endPaint();
  store_.flush(QRect(QPoint(0, 0), window_.size()));
}

}  // namespace halvarn
