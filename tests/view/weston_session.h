// A Weston compositor of the test's own, the halvarn executable as its client, and pictures of its outputs.
#pragma once
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace halvarn::test {

// Headless: Weston's headless backend. It has no seat (no keyboard, no pointer, so no
// window ever becomes active) and one output.
// WithSeat: Weston's X11 backend on a private Xvfb; its seat takes the input that xdotool
// sends to that X server, and it can have several outputs, laid out left to right.
// Both render with pixman (no GPU); every session has its own runtime directory and socket,
// so sessions never meet, whatever runs beside them.
enum class WestonBackend { Headless, WithSeat };

// The platform a client is started on: Qt's Wayland platform, or X11 through the
// compositor's Xwayland (a real X server whose RandR monitors are the compositor's outputs,
// with Weston as its window manager).
enum class ClientPlatform { Wayland, Xwayland };

struct WestonOptions {
  WestonBackend backend = WestonBackend::Headless;
  int outputs = 1;
  QSize outputSize{640, 480};
  bool xwayland = false;
};

class WestonSession {
 public:
  explicit WestonSession(const WestonOptions& options);
  ~WestonSession();
  WestonSession(const WestonSession&) = delete;
  WestonSession& operator=(const WestonSession&) = delete;

  // Empty when the compositor runs; otherwise why it does not.
  const QString& Failure() const { return failure_; }

  // Starts a client of this compositor (Xwayland only with the option set), with settings
  // of its own ($XDG_CONFIG_HOME is ConfigDir()) and the other platform's variables unset.
  std::unique_ptr<QProcess> Start(const QString& program, const QStringList& arguments,
                                  ClientPlatform platform = ClientPlatform::Wayland);
  std::unique_ptr<QProcess> StartHalvarn(const QStringList& arguments, ClientPlatform platform = ClientPlatform::Wayland);
  QString ConfigDir() const { return dir_.filePath(QStringLiteral("config")); }

  // The whole compositor space as Weston shows it (every output), null on failure.
  QImage Screenshot();
  // One output's part of a screenshot.
  QImage Output(const QImage& screenshot, int index) const;

  // xdotool on the private X server (WithSeat only): the pointer over output index's
  // window at (x, y) of it, keys, relative moves. The output windows lie side by side.
  void Xdotool(const QStringList& arguments);
  void PointerTo(int output, int x, int y);

 private:
  bool StartXServer();
  bool WaitForSocket();
  void SpreadOutputWindows();
  bool DesktopDrawn(const QImage& screenshot) const;
  bool FindXwaylandDisplay();

  WestonOptions options_;
  QTemporaryDir dir_;
  QString runtimeDir_;
  QString socket_;
  QString xDisplay_;
  QString xwaylandDisplay_;
  QProcess xServer_;
  QProcess weston_;
  QString failure_;
};

// Empty when Weston (with its screenshooter), Xvfb, Xwayland, xdotool and Qt's Wayland
// platform are installed; otherwise what is missing.
QString WestonMissing();

// True when the saver's pictures are built beside the executable.
bool HalvarnDataPresent();

// Waits for the process to end by itself; true when it did, normally, within the time.
bool WaitForExit(QProcess& process, int timeoutMs);

// The share of pixels (0..1) that differ between two pictures of the same size.
double ChangedShare(const QImage& a, const QImage& b);

}  // namespace halvarn::test
