// The link label: colours, hover with mouse capture, fit to text, opening the address.
#include "setup/hyper_link.h"

#include <QFontMetrics>
#include <QMouseEvent>

#include "setup/web_opener.h"

namespace halvarn {

CHyperLink::CHyperLink(QWidget* parent)
    : QLabel(parent), hoverColour(palette().color(QPalette::Highlight)) {
  // Moves arrive without a button held, so the first one over the label starts the hover.
  setMouseTracking(true);
  ApplyColour();
}

void CHyperLink::SetUrl(const QString& address) {
  url = address;
  if (prepared) FitWindowToText();
}

void CHyperLink::MarkVisited(bool isVisited) {
  visited = isVisited;
  ApplyColour();
  update();
}

void CHyperLink::Prepare() {
  if (prepared) return;
  if (url.isEmpty()) url = text();
  if (text().isEmpty()) setText(url);
  QFont linkFont = font();
  linkFont.setUnderline(true);
  setFont(linkFont);
  prepared = true;
  FitWindowToText();
  setCursor(Qt::PointingHandCursor);
}

void CHyperLink::FitWindowToText() {
  QRect rect = geometry();
  const QFontMetrics metrics(font());
  const int textWidth = metrics.horizontalAdvance(text());
  const int textHeight = metrics.height();
  // Halves truncate toward zero; a text larger than the label moves both edges outward.
  if (alignment() & Qt::AlignVCenter) {
    const int inset = (rect.height() - textHeight) / 2;
    rect.adjust(0, inset, 0, -inset);
  } else {
    rect.setHeight(textHeight);
  }
  if (alignment() & Qt::AlignHCenter) {
    const int inset = (rect.width() - textWidth) / 2;
    rect.adjust(inset, 0, -inset, 0);
  } else if (alignment() & Qt::AlignRight) {
    rect.setLeft(rect.left() + rect.width() - textWidth);
  } else {
    rect.setWidth(textWidth);
  }
  setGeometry(rect);
}

void CHyperLink::OpenUrl(const QString& address) { OpenWebAddress(address, this); }

QColor CHyperLink::TextColour() const {
  if (hovering) return hoverColour;
  return visited ? visitedColour : normalColour;
}

void CHyperLink::mouseMoveEvent(QMouseEvent* event) {
  QLabel::mouseMoveEvent(event);
  if (!hovering) {
    hovering = true;
    ApplyColour();
    repaint();
    // Held until the pointer leaves, so the move that takes it out still arrives here.
    grabMouse();
  } else if (!rect().contains(event->position().toPoint())) {
    hovering = false;
    releaseMouse();
    ApplyColour();
    repaint();
  }
}

void CHyperLink::mousePressEvent(QMouseEvent* event) {
  QLabel::mousePressEvent(event);
  // While hovering the mouse is held, so a press can arrive from outside the label.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  OpenUrl(url);
  // Whether or not anything could open it: the user has followed the link.
  MarkVisited(true);
}

void CHyperLink::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click comes as this event, which QLabel would take as one
  // more press: only the first press opens the address, and the second does nothing.
  event->accept();
}

void CHyperLink::ApplyColour() {
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, TextColour());
  setPalette(colours);
}

}  // namespace halvarn
