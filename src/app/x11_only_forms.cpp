// The X11-only command forms against the platform Qt actually started.
#include "app/x11_only_forms.h"

#include <QGuiApplication>
#include <cstdio>

#include "base/user_messages.h"

namespace halvarn {

namespace {

// The form as the user typed it and what its number names, for the reason line.
const char* FormName(const SaverCommand& command) {
  switch (command.mode) {
    case RunMode::Preview:
      return "/p ID names an X11 window (the preview's host)";
    case RunMode::Setup:
      return "/c:ID names an X11 window (the dialog's owner)";
    default:
      return nullptr;
  }
}

}  // namespace

void EndIfX11WindowUnreachable(const SaverCommand& command) {
  const char* form = FormName(command);
  // Without a window id there is nothing X11 about the command.
  if (!form || command.window == 0) return;
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb")) return;
  // Standard error, not a message box: the caller is a program, and the window it named
  // does not exist here.
  std::fprintf(stderr, "Halvarn: %s, and Qt runs on \"%s\" here, which has none\n", form,
               platform.toUtf8().constData());
  EndProcess(1);
}

}  // namespace halvarn
