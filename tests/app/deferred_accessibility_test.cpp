// The accessibility bridge's session-bus connection: made after the view's first exposure has been handled, not as the event loop starts.
#include <gtest/gtest.h>

#include <QExposeEvent>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "app/deferred_accessibility.h"

namespace halvarn {
namespace {

// A session bus that answers nobody: each connection is counted and closed at once, so that
// the bridge gives up at once instead of waiting for a reply.
class RefusingBus {
 public:
  explicit RefusingBus(const QByteArray& path) : listener_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    listening_ = listener_ >= 0 && bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 listen(listener_, 4) == 0;
    if (listening_) acceptor_ = std::thread([this] { AcceptUntilShutDown(); });
  }
  ~RefusingBus() {
    // Wakes the acceptor from accept() with an error.
    shutdown(listener_, SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    if (listener_ >= 0) close(listener_);
  }
  RefusingBus(const RefusingBus&) = delete;
  RefusingBus& operator=(const RefusingBus&) = delete;

  bool Listening() const { return listening_; }
  int Connections() const { return connections_; }

 private:
  void AcceptUntilShutDown() {
    for (;;) {
      const int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      ++connections_;
      close(connection);
    }
  }

  int listener_;
  bool listening_ = false;
  std::atomic<int> connections_{0};
  std::thread acceptor_;
};

// Notes how many connections the bus had seen while its first exposure was being handled,
// where the saver's view sets its scene up and draws its first frame.
class ViewStandIn : public QWindow {
 public:
  explicit ViewStandIn(const RefusingBus& bus) : bus_(bus) { setSurfaceType(QSurface::RasterSurface); }
  int connectionsDuringFirstExposure = -1;

 protected:
  void exposeEvent(QExposeEvent*) override {
    if (isExposed() && connectionsDuringFirstExposure < 0) connectionsDuringFirstExposure = bus_.Connections();
  }

 private:
  const RefusingBus& bus_;
};

TEST(DeferredAccessibility, TheBridgeReachesTheSessionBusOnlyAfterTheViewsFirstExposure) {
  QTemporaryDir runtimeDir;
  const QByteArray busPath = QFile::encodeName(runtimeDir.filePath("bus"));
  RefusingBus bus(busPath);
  ASSERT_TRUE(bus.Listening());
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + busPath);
  int argc = 1;
  char name[] = "deferred_accessibility_test";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  ViewStandIn view(bus);
  view.resize(64, 64);
  DeferAccessibilityPastFirstExposure(view);

  // exec() hands the application to the bridge before its first timer: without the deferral
  // the bridge has connected (and been refused) by then.
  int connectionsAtLoopStart = -1;
  QTimer::singleShot(0, &view, [&] {
    connectionsAtLoopStart = bus.Connections();
    view.show();
  });
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &application, [&] {
    if (bus.Connections() > 0) application.quit();
  });
  watch.start(10);
  QTimer::singleShot(30000, &application, &QCoreApplication::quit);
  application.exec();

  EXPECT_EQ(connectionsAtLoopStart, 0) << "the bridge connected as the event loop started";
  EXPECT_EQ(view.connectionsDuringFirstExposure, 0) << "the bridge connected before the first exposure was handled";
  EXPECT_GT(bus.Connections(), 0) << "the bridge never connected";
}

}  // namespace
}  // namespace halvarn
