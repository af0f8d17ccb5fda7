// CHyperLink: a label that shows a web link, changes colour under the pointer and once
// visited, and opens its address when clicked.
#pragma once
#include <QColor>
#include <QLabel>
#include <QString>

namespace halvarn {

class CHyperLink : public QLabel {
  Q_OBJECT

 public:
  explicit CHyperLink(QWidget* parent = nullptr);

  // Stores the address; refits the label once it is prepared. The text stays as it is.
  void SetUrl(const QString& address);
  // Shows the visited colour from now on (or the normal one again).
  void MarkVisited(bool isVisited);
  // Makes the label a link; the dialog calls it when it first binds the label. The address
  // defaults to the text and an empty text shows the address; the font becomes underlined,
  // the label takes the size of its text and shows the hand cursor. Later calls do nothing.
  void Prepare();
  // Sizes the label to its text as one line: the top-left corner stays for a left-aligned
  // label, the right edge for a right-aligned one, the centre for a centred one; a
  // vertically centred label keeps its vertical centre, any other its top.
  void FitWindowToText();

  // Opens the address with the desktop, else with the default browser's own command
  // (OpenWebAddress, the label owning the watch); returns before the desktop has answered.
  void OpenUrl(const QString& address);

  // The colour the text is drawn in now.
  QColor TextColour() const;
  const QString& Url() const { return url; }
  bool IsHovering() const { return hovering; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void ApplyColour();

  const QColor normalColour{0, 0, 238};
  const QColor visitedColour{85, 26, 139};
  const QColor hoverColour;
  bool hovering = false;
  bool visited = false;
  bool prepared = false;
  QString url;
};

}  // namespace halvarn
