// Drawing the --fps figures: the font, the room they take and the outlined text.
#include "app/xscreensaver/fps_figures.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace halvarn {

namespace {

// The outline's width in pixels: 1 for fonts up to 23 pixels, then 2.
int OutlineWidth(const QFont& font) { return std::max(1, font.pixelSize() / 12); }

// The text's distance from the image's edges: the outline and one clear pixel.
int Inset(const QFont& font) { return OutlineWidth(font) + 1; }

}  // namespace

QFont FpsFont(int viewHeight) {
  QFont font;
  font.setStyleHint(QFont::Monospace);
  font.setFamily("monospace");
  font.setBold(true);
  font.setPixelSize(std::clamp(viewHeight / 20, 10, 24));
  return font;
}

QSize FpsFiguresSize(const QFont& font) {
  const QFontMetrics metrics(font);
  const int border = 2 * Inset(font);
  return {metrics.horizontalAdvance("Load: 8888.8%") + border, 2 * metrics.lineSpacing() + border};
}

QImage RenderFpsFigures(const QString& text, const QFont& font, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setFont(font);
  const int inset = Inset(font);
  const QRect area(QPoint(inset, inset), size - 2 * QSize(inset, inset));
  constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop;
  // The outline is the text drawn dark at every offset within its width, so white cloud
  // never touches a letter; the white text goes over it.
  const int outline = OutlineWidth(font);
  painter.setPen(Qt::black);
  for (int dy = -outline; dy <= outline; ++dy) {
    for (int dx = -outline; dx <= outline; ++dx) {
      if (dx != 0 || dy != 0) painter.drawText(area.translated(dx, dy), kFlags, text);
    }
  }
  painter.setPen(Qt::white);
  painter.drawText(area, kFlags, text);
  return image;
}

}  // namespace halvarn
