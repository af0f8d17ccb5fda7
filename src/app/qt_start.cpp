// Qt's program-name-only command line, and the fatal platform message turned into a reason and status 1.
#include "app/qt_start.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "view/x11_windows.h"

namespace halvarn {

QtArguments::QtArguments(const char* programName) : programName_(programName ? programName : "halvarn") {
  argv_[0] = programName_.data();
}

namespace {

struct HeldMessage {
  QtMsgType type;
  std::string file;
  int line;
  std::string function;
  std::string category;
  QString text;
};

std::mutex heldLock;
std::vector<HeldMessage> held;
QtMessageHandler previousHandler = nullptr;

// Asked only once Qt has failed: a connection opened and closed before Qt's own would let a
// server with no other client reset under Qt as it connects.
std::string PlatformFailure() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if ((platform.isEmpty() || platform.contains("xcb")) && !x11::DisplayReachable()) {
    return "cannot open the X display \"" + qgetenv("DISPLAY").toStdString() + "\"";
  }
  if (!platform.isEmpty()) return "cannot start the display platform \"" + platform.toStdString() + "\"";
  return "cannot start a display platform";
}

void HoldOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "Halvarn: %s\n", PlatformFailure().c_str());
    std::fflush(nullptr);
    // Qt is half constructed: no static destructors, nothing of the saver's to save yet.
    std::_Exit(1);
  }
  const std::lock_guard<std::mutex> lock(heldLock);
  held.push_back({type, context.file ? context.file : "", context.line, context.function ? context.function : "",
                  context.category ? context.category : "", text});
}

}  // namespace

PlatformStartGuard::PlatformStartGuard() { previousHandler = qInstallMessageHandler(HoldOrEnd); }

PlatformStartGuard::~PlatformStartGuard() {
  qInstallMessageHandler(previousHandler);
  std::vector<HeldMessage> messages;
  {
    const std::lock_guard<std::mutex> lock(heldLock);
    messages.swap(held);
  }
  for (const HeldMessage& message : messages) {
    const QMessageLogContext context(message.file.c_str(), message.line, message.function.c_str(),
                                     message.category.c_str());
    qt_message_output(message.type, context, message.text);
  }
}

}  // namespace halvarn
