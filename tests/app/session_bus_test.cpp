// The saver forms' session bus: an address given or a bus in the runtime folder is kept; with neither, one that refuses.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/qt_start.h"

namespace halvarn {
namespace {

// A listening socket at path, as a session bus's.
bool ListenAt(const QByteArray& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
  return fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 1) == 0;
}

TEST(SessionBus, AutolaunchOnlyWhereNoBusIsFound) {
  QTemporaryDir withBus, withoutBus;
  ASSERT_TRUE(ListenAt(QFile::encodeName(withBus.filePath("bus"))));
  struct Case {
    const char* name;
    std::optional<QByteArray> address;  // DBUS_SESSION_BUS_ADDRESS before
    QByteArray runtimeDir;
    bool addressKept;
  };
  const Case cases[] = {
      {"an address given", QByteArray("unix:path=/run/user/1000/bus"), QFile::encodeName(withoutBus.path()), true},
      {"an empty address given", QByteArray(""), QFile::encodeName(withoutBus.path()), true},
      {"the runtime folder's bus", std::nullopt, QFile::encodeName(withBus.path()), true},
      {"no bus anywhere", std::nullopt, QFile::encodeName(withoutBus.path()), false},
      {"no runtime folder", std::nullopt, QByteArray(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.address) {
      qputenv("DBUS_SESSION_BUS_ADDRESS", *c.address);
    } else {
      qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    qputenv("XDG_RUNTIME_DIR", c.runtimeDir);
    KeepSessionBusFromAutolaunching();
    if (c.addressKept) {
      EXPECT_EQ(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), c.address.has_value());
      EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), c.address.value_or(QByteArray()));
    } else {
      // Not a socket anyone could listen at: connecting fails at once.
      const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
      ASSERT_TRUE(address.startsWith("unix:path="));
      EXPECT_NE(access(address.mid(10).constData(), F_OK), 0);
    }
  }
}

}  // namespace
}  // namespace halvarn
