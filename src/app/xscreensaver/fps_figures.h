// The --fps figures as an image: white text ringed by a dark outline, readable on any sky.
#pragma once
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

namespace halvarn {

// Bold monospace about a 20th of the view's height in pixels, 10 to 24 (24 is what the
// stock hacks show on any screen).
QFont FpsFont(int viewHeight);

// Room for the widest figures ("Load: 8888.8%") on two lines, outline included.
QSize FpsFiguresSize(const QFont& font);

// The text (lines split at '\n') from the top left, white with a dark outline on a clear
// ground, in the layout of an A8R8G8B8 texel (bytes B, G, R, A, not premultiplied).
QImage RenderFpsFigures(const QString& text, const QFont& font, QSize size);

}  // namespace halvarn
