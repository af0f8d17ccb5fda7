// Qt's program-name-only command line, and a platform that cannot start or a screen that cannot be drawn on turned into a reason and status 1.
#include "app/qt_start.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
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

// A Wayland display named by a bare name (not a path) is a socket in XDG_RUNTIME_DIR: without
// that variable Qt cannot find it, and its X11 fallback then fails for want of a display.
// Wayland is meant when asked for (QT_QPA_PLATFORM) or when the session is one and nothing
// else is asked for.
std::optional<std::string> WaylandWithoutRuntimeDir(const QByteArray& platform) {
  const QByteArray display = qgetenv("WAYLAND_DISPLAY");
  if (display.isEmpty() || display.startsWith('/') || !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    return std::nullopt;
  }
  const bool waylandMeant = platform.isEmpty() ? qgetenv("XDG_SESSION_TYPE") == "wayland" : platform.contains("wayland");
  if (!waylandMeant) return std::nullopt;
  return "cannot find the Wayland display \"" + display.toStdString() +
         "\": XDG_RUNTIME_DIR, the directory of its socket, is not set";
}

// Asked only once Qt has failed: a connection opened and closed before Qt's own would let a
// server with no other client reset under Qt as it connects.
std::string PlatformFailure() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (const std::optional<std::string> wayland = WaylandWithoutRuntimeDir(platform)) return *wayland;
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

void KeepSessionBusFromAutolaunching() {
  if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) return;
  const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
  std::error_code error;
  if (!runtimeDir.isEmpty() && std::filesystem::exists(runtimeDir.toStdString() + "/bus", error)) return;
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus");
}

void KeepInputMethodOut() { qputenv("QT_IM_MODULE", "none"); }

void PrepareSaverFormStart() {
  KeepSessionBusFromAutolaunching();
  KeepInputMethodOut();
}

void EndIfScreenUndrawable(const char* program) {
  const std::optional<std::string> reason = x11::UndrawableScreenReason();
  if (!reason) return;
  std::fprintf(stderr, "%s: %s\n", program, reason->c_str());
  std::fflush(nullptr);
  // Nothing of the saver's is made yet; Qt's painting on such a screen is what must not run.
  std::_Exit(1);
}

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
