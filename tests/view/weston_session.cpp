// Starting Weston for a test, its clients, its screenshots and input through its X11 backend.
#include "view/weston_session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <atomic>

namespace halvarn::test {

namespace {

// Start-up deadline shared by Xvfb's display number, Weston's socket and its first desktop
// picture; each of the three waits has its own timer of this length.
constexpr int kStartMs = 20000;
// A helper tool that runs longer than this is killed, and RunTool then hands back an empty string.
constexpr int kToolMs = 10000;
// Between the output windows on the private X server, so that a pointer at an output's
// edge is over that output alone.
constexpr int kWindowGap = 16;

// Empty when the variable is unset, and then every path built from it starts at the root, such as
// "/halvarn".
QString BinDir() { return QString::fromLocal8Bit(qgetenv("HALVARN_BIN_DIR")); }

// Runs a program to its end and returns its standard output, or an empty string when it does not
// finish within kToolMs; its exit status is not looked at.
QString RunTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                const QString& workingDir = {}) {
  QProcess tool;
  tool.setProcessEnvironment(environment);
  if (!workingDir.isEmpty()) tool.setWorkingDirectory(workingDir);
  tool.start(program, arguments);
  if (!tool.waitForFinished(kToolMs)) {
    tool.kill();
    tool.waitForFinished();
    return {};
  }
  return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// Asks the process to end with SIGTERM and kills it after five seconds; a process that never
// started or has already ended is left alone.
void Stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished();
  }
}

}  // namespace

// Each step can set failure_ and return early, so a caller must check Failure() before using the
// session; the later steps rely on the earlier ones: the socket and the drawn desktop come before
// the Xwayland display is looked up in the log, and the output windows are spread last.
WestonSession::WestonSession(const WestonOptions& options) : options_(options) {
  // Numbers the sessions of one process so that two sessions started by one test binary never ask
  // for the same socket name.
  static std::atomic<int> sessions{0};
  if (!dir_.isValid()) {
    failure_ = QStringLiteral("no temporary directory");
    return;
  }
  // Weston wants a runtime directory only its user can enter.
  runtimeDir_ = dir_.filePath(QStringLiteral("runtime"));
  // Created before Weston starts, with owner-only permissions set explicitly on it.
  QDir().mkpath(runtimeDir_);
  QFile::setPermissions(runtimeDir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QDir().mkpath(ConfigDir());
  socket_ = QStringLiteral("halvarn-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(sessions++);

  // The inherited display variables are dropped so that Weston reaches no display of the session
  // the tests run in; the X11 backend is given the private Xvfb's display just below.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_);
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  environment.remove(QStringLiteral("DISPLAY"));
  QStringList arguments = {QStringLiteral("--use-pixman"),
                           QStringLiteral("--socket=") + socket_,
                           QStringLiteral("--idle-time=0"),  // never blank the outputs
                           QStringLiteral("--debug"),        // lets weston-screenshooter in
                           QStringLiteral("--no-config"),
                           QStringLiteral("--log=") + dir_.filePath(QStringLiteral("weston.log")),
                           QStringLiteral("--width=%1").arg(options_.outputSize.width()),
                           QStringLiteral("--height=%1").arg(options_.outputSize.height())};
  if (options_.backend == WestonBackend::WithSeat) {
    if (!StartXServer()) return;
    environment.insert(QStringLiteral("DISPLAY"), xDisplay_);
    arguments << QStringLiteral("--backend=x11-backend.so") << QStringLiteral("--output-count=%1").arg(options_.outputs);
  } else {
    arguments << QStringLiteral("--backend=headless-backend.so");
  }
  if (options_.xwayland) arguments << QStringLiteral("--xwayland");
  weston_.setProcessEnvironment(environment);
  // Weston's error output goes to the test's own, while its standard output is thrown away; its
  // log file is the record kept for failures.
  weston_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  weston_.setStandardOutputFile(QProcess::nullDevice());
  weston_.start(QStringLiteral("weston"), arguments);
  if (!weston_.waitForStarted()) {
    failure_ = QStringLiteral("weston does not start: ") + weston_.errorString();
    return;
  }
  if (!WaitForSocket()) return;
  if (options_.xwayland && !FindXwaylandDisplay()) return;
  if (options_.backend == WestonBackend::WithSeat) SpreadOutputWindows();
}

// Weston goes before Xvfb, since with the X11 backend Weston is a client of that X server.
WestonSession::~WestonSession() {
  Stop(weston_);
  Stop(xServer_);
}

// The screen is wide enough for every output window plus a gap after each: two 640x480 outputs
// give "1312x480x24".
bool WestonSession::StartXServer() {
  const int width = options_.outputs * (options_.outputSize.width() + kWindowGap);
  const QString screen = QStringLiteral("%1x%2x24").arg(width).arg(options_.outputSize.height());
  // -displayfd: the server takes a free display number and writes it to standard output.
  xServer_.setStandardErrorFile(QProcess::nullDevice());
  xServer_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  const QDeadlineTimer deadline(kStartMs);
  // Stops on the first full line, on the deadline or when Xvfb ends; in the last two cases
  // readLine gives an empty number and the session fails.
  while (!xServer_.canReadLine() && !deadline.hasExpired() && xServer_.state() != QProcess::NotRunning) {
    xServer_.waitForReadyRead(100);
  }
  const QString number = QString::fromLatin1(xServer_.readLine()).trimmed();
  if (number.isEmpty()) {
    failure_ = QStringLiteral("Xvfb does not start");
    return false;
  }
  xDisplay_ = QLatin1Char(':') + number;
  return true;
}

// The desktop wait below shares this deadline with the socket wait, so both together take at most
// kStartMs.
bool WestonSession::WaitForSocket() {
  const QString path = QDir(runtimeDir_).filePath(socket_);
  const QDeadlineTimer deadline(kStartMs);
  while (!QFileInfo::exists(path)) {
    if (weston_.state() == QProcess::NotRunning || deadline.hasExpired()) {
      failure_ = QStringLiteral("weston ended or did not listen; its log is %1").arg(dir_.filePath("weston.log"));
      // Keeps the temporary directory after the session ends, so that the log named in the failure
      // can still be read.
      dir_.setAutoRemove(false);
      return false;
    }
    QThread::msleep(50);
  }
  // The socket comes before the shell's own client has drawn the desktop (a panel over a
  // background); wait for that, so that a later picture shows a client, not the desktop arriving.
  while (!deadline.hasExpired()) {
    if (DesktopDrawn(Screenshot())) return true;
    QThread::msleep(100);
  }
  failure_ = QStringLiteral("weston's desktop never appeared");
  return false;
}

// A null screenshot counts as not drawn; every output must pass, and one whose corner pixel at (4,
// 4) matches its center pixel is taken as not drawn yet.
bool WestonSession::DesktopDrawn(const QImage& screenshot) const {
  if (screenshot.isNull()) return false;
  for (int index = 0; index < options_.outputs; ++index) {
    const QImage output = Output(screenshot, index);
    if (output.pixel(4, 4) == output.pixel(output.width() / 2, output.height() / 2)) return false;
  }
  return true;
}

// Reads the log once, after WaitForSocket has seen the desktop; the captured display keeps its
// colon, such as ":1", ready to be put in DISPLAY.
bool WestonSession::FindXwaylandDisplay() {
  // Weston listens for X clients itself and starts Xwayland on the first one.
  static const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
  QFile log(dir_.filePath(QStringLiteral("weston.log")));
  if (log.open(QIODevice::ReadOnly)) {
    const QRegularExpressionMatch match = listening.match(QString::fromLocal8Bit(log.readAll()));
    if (match.hasMatch()) {
      xwaylandDisplay_ = match.captured(1);
      return true;
    }
  }
  failure_ = QStringLiteral("weston started no Xwayland (is the xwayland package installed?)");
  return false;
}

// Places Weston's window for screen N at x = N * (width + kWindowGap) on Xvfb: with 640-pixel
// outputs, screen1 goes to x = 656, the same origin PointerTo uses for output 1.
void WestonSession::SpreadOutputWindows() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), xDisplay_);
  const QString tree = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")}, environment);
  static const QRegularExpression line(QStringLiteral(R"re((0x[0-9a-f]+) "Weston Compositor - screen(\d+)")re"));
  for (auto match = line.globalMatch(tree); match.hasNext();) {
    const QRegularExpressionMatch window = match.next();
    const int x = window.captured(2).toInt() * (options_.outputSize.width() + kWindowGap);
    // --sync waits until the window has moved, so the pointer moves that follow land on the new
    // layout.
    Xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window.captured(1), QString::number(x), QStringLiteral("0")});
  }
}

std::unique_ptr<QProcess> WestonSession::Start(const QString& program, const QStringList& arguments,
                                               ClientPlatform platform) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_);
  // Mesa's variable asking for its software renderer, since the compositor renders with pixman and
  // has no GPU.
  environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigDir());
  if (platform == ClientPlatform::Wayland) {
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.remove(QStringLiteral("DISPLAY"));
  } else {
    environment.insert(QStringLiteral("DISPLAY"), xwaylandDisplay_);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  }
  auto process = std::make_unique<QProcess>();
  process->setProcessEnvironment(environment);
  process->setProcessChannelMode(QProcess::ForwardedOutputChannel);
  process->start(program, arguments);
  process->waitForStarted();
  return process;
}

// The executable is looked for in HALVARN_BIN_DIR, beside the sky.jpg and flare.png that
// HalvarnDataPresent checks.
std::unique_ptr<QProcess> WestonSession::StartHalvarn(const QStringList& arguments, ClientPlatform platform) {
  return Start(BinDir() + QStringLiteral("/halvarn"), arguments, platform);
}

QImage WestonSession::Screenshot() {
  // weston-screenshooter writes wayland-screenshot-<time>.png into its working directory.
  const QString shots = dir_.filePath(QStringLiteral("shots"));
  QDir().mkpath(shots);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_);
  environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
  RunTool(QStringLiteral("weston-screenshooter"), {}, environment, shots);
  QImage picture;
  // Every picture found is loaded and removed, so the directory is empty for the next call; should
  // several be there, the last one loaded is returned.
  for (const QFileInfo& file : QDir(shots).entryInfoList({QStringLiteral("*.png")}, QDir::Files)) {
    picture.load(file.filePath());
    QFile::remove(file.filePath());
  }
  // A null picture stays null; otherwise every screenshot comes back in RGB32 regardless of how
  // the PNG stored it.
  return picture.convertToFormat(QImage::Format_RGB32);
}

QImage WestonSession::Output(const QImage& screenshot, int index) const {
  const QSize size = options_.outputSize;
  // The outputs lie side by side in the screenshot without the Xvfb gap: output 1 of a 640x480
  // layout is the rectangle from x = 640 to 1279.
  return screenshot.copy(QRect(QPoint(index * size.width(), 0), size));
}

void WestonSession::Xdotool(const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), xDisplay_);
  RunTool(QStringLiteral("xdotool"), arguments, environment);
}

void WestonSession::PointerTo(int output, int x, int y) {
  // Example: output 1 at (100, 100) with 640-pixel outputs is root x = 1 * (640 + 16) + 100 = 756.
  const int rootX = output * (options_.outputSize.width() + kWindowGap) + x;
  Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(rootX), QString::number(y)});
}

QString WestonMissing() {
  // Checks in this order and names only the first missing tool; after the tools comes Qt's Wayland
  // platform plugin.
  for (const char* tool : {"weston", "weston-screenshooter", "Xvfb", "Xwayland", "xdotool"}) {
    if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) return QLatin1String(tool);
  }
  const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
  if (!QFileInfo::exists(plugins + QStringLiteral("/platforms/libqwayland-egl.so"))) {
    return QStringLiteral("Qt's Wayland platform (qt6-wayland)");
  }
  return {};
}

bool HalvarnDataPresent() {
  return QFileInfo::exists(BinDir() + QStringLiteral("/sky.jpg")) &&
         QFileInfo::exists(BinDir() + QStringLiteral("/flare.png"));
}

bool WaitForExit(QProcess& process, int timeoutMs) {
  // waitForFinished is false for a process that has already ended.
  if (process.state() != QProcess::NotRunning) process.waitForFinished(timeoutMs);
  // A process that crashed or was killed by a signal counts as not having ended by itself, and so
  // does one still running after the wait.
  return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit;
}

double ChangedShare(const QImage& a, const QImage& b) {
  // Different sizes or a null first picture count as entirely changed; with equal sizes a null
  // first picture is the only empty case, so the division below never divides by zero.
  if (a.size() != b.size() || a.isNull()) return 1.0;
  const QImage left = a.convertToFormat(QImage::Format_RGB32), right = b.convertToFormat(QImage::Format_RGB32);
  qint64 changed = 0;
  for (int y = 0; y < left.height(); ++y) {
    const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
    const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
    // Only the 24 colour bits are compared, so a difference in the top byte alone is never
    // counted.
    for (int x = 0; x < left.width(); ++x) changed += (l[x] & 0xFFFFFF) != (r[x] & 0xFFFFFF);
  }
  // Example: 3072 differing pixels out of 640 * 480 = 307200 give 0.01, the threshold
  // OutputKeepsChanging must exceed.
  return static_cast<double>(changed) / (static_cast<double>(left.width()) * left.height());
}

}  // namespace halvarn::test
