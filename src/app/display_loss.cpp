// Qt's and Xlib's reports of a broken display connection turned into one line of ours.
#include "app/display_loss.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <string>

// Last: its macros (None, Bool, Status) would clash with Qt's names.
#include <X11/Xlib.h>

namespace halvarn {

namespace {

// Written once, from whichever thread notices first.
std::atomic_flag told = ATOMIC_FLAG_INIT;
std::string lossLine;
QtMessageHandler previousMessageHandler = nullptr;
XIOErrorHandler previousXlibHandler = nullptr;

void TellLoss() {
  if (told.test_and_set()) return;
  std::fputs(lossLine.c_str(), stderr);
  std::fflush(stderr);
}

bool X11ConnectionBroken() {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 && x11->connection() && xcb_connection_has_error(x11->connection()) != 0;
}

// Qt's xcb plugin says it once or twice (its reading thread, then the event loop, which exits);
// its Wayland plugin once before it exits. Before that, a raster window's backing store may
// have said that the server refused its shared memory, which a server that is gone does: that
// is the loss too. Other messages pass on unchanged.
void TakeLossMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("The X11 connection broke")) ||
      text.startsWith(QLatin1String("The Wayland connection broke")) ||
      (context.category && qstrcmp(context.category, "qt.qpa.xcb") == 0 && X11ConnectionBroken())) {
    TellLoss();
    return;
  }
  previousMessageHandler(type, context, text);
}

// Xlib's own handler would print two lines and exit(1); this one may not return either.
int EndOnXlibLoss(Display*) {
  TellLoss();
  std::exit(1);
}

// A write to a server that is gone raises SIGPIPE, whose default action would end the process
// by that signal before the toolkit notices the loss. With a handler that does nothing the
// write fails with EPIPE and the loss takes the path above. A handler, unlike SIG_IGN, does not
// survive exec: the programs the saver starts get the default action back.
void DoNothing(int) {}

}  // namespace

DisplayLoss::DisplayLoss() {
  const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  const QByteArray display = qgetenv(wayland ? "WAYLAND_DISPLAY" : "DISPLAY");
  lossLine = std::string("Halvarn: the connection to the ") + (wayland ? "Wayland" : "X") + " display \"" +
             display.toStdString() + "\" broke\n";
  previousMessageHandler = qInstallMessageHandler(TakeLossMessages);
  previousXlibHandler = XSetIOErrorHandler(EndOnXlibLoss);
  struct sigaction brokenPipe{};
  brokenPipe.sa_handler = DoNothing;
  sigemptyset(&brokenPipe.sa_mask);
  brokenPipe.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &brokenPipe, &previousBrokenPipe_);
}

DisplayLoss::~DisplayLoss() {
  sigaction(SIGPIPE, &previousBrokenPipe_, nullptr);
  XSetIOErrorHandler(previousXlibHandler);
  qInstallMessageHandler(previousMessageHandler);
}

}  // namespace halvarn
