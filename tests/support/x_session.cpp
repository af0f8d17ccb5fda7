// X tools, the saver and its windows, and xcb queries for the window tests.
#include "support/x_session.h"

#include <xcb/xfixes.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <cstring>

#include "support/xcb_queries.h"

namespace halvarn::test {

// A tool that overruns or cannot start is killed and waited for again, so it is not left running,
// and its output is discarded; a tool that ends with a failure status still returns what it
// printed.
QString RunTool(const QString& program, const QStringList& arguments, int timeoutMs) {
  QProcess tool;
  tool.start(program, arguments);
  if (!tool.waitForFinished(timeoutMs)) {
    tool.kill();
    tool.waitForFinished();
    return {};
  }
  return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

void Xdotool(const QStringList& arguments) { RunTool(QStringLiteral("xdotool"), arguments); }

void SetActiveWindow(std::uint32_t window) {
  // The -f option declares the property's format as 32-bit items, which xprop needs before it can
  // set it; the id is passed as a decimal number.
  RunTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("_NET_ACTIVE_WINDOW"),
                                    QStringLiteral("32x"), QStringLiteral("-set"), QStringLiteral("_NET_ACTIVE_WINDOW"),
                                    QString::number(window)});
}

std::unique_ptr<SaverProcess> StartSaver(const QStringList& arguments, const QStringList& environment) {
  std::vector<std::string> args, entries;
  for (const QString& argument : arguments) args.push_back(argument.toStdString());
  for (const QString& entry : environment) entries.push_back(entry.toStdString());
  // Each call gives the saver a fresh OwnEmpty settings folder, held by the returned process.
  return std::make_unique<SaverProcess>(Executable("halvarn"), args, entries, SettingsFolder::OwnEmpty);
}

std::uint32_t WaitForVisibleWindow(SaverProcess& saver, int timeoutMs, const QString& titlePattern) {
  // Only the visible windows of the saver's process; xdotool prints one decimal id a line.
  QStringList search = {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--pid"), QString::number(saver.Pid())};
  if (!titlePattern.isEmpty()) search << QStringLiteral("--name") << titlePattern;
  const QDeadlineTimer deadline(timeoutMs);
  // Stops early once the saver has exited, so a crash returns 0 at once instead of after the full
  // time.
  while (!deadline.hasExpired() && saver.Running()) {
    const QString found = RunTool(QStringLiteral("xdotool"), search);
    // Only the first line is read; empty output, from no match or a failed run, converts to 0 and
    // leads to another try after 100 ms.
    const std::uint32_t window = found.section(QLatin1Char('\n'), 0, 0).toUInt();
    if (window != 0) return window;
    QThread::msleep(100);
  }
  return 0;
}

bool SaverDataPresent() {
  return QFileInfo::exists(QString::fromStdString(Executable("sky.jpg"))) &&
         QFileInfo::exists(QString::fromStdString(Executable("flare.png")));
}

XConnection::XConnection() : connection_(xcb_connect(nullptr, nullptr)) {
  // root_ stays 0 when connecting failed; xcb_connect returns a connection object even then, so
  // the destructor can disconnect in both cases.
  if (xcb_connection_has_error(connection_) == 0) root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

XConnection::~XConnection() { xcb_disconnect(connection_); }

QSize XConnection::ScreenSize() const {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  return {screen->width_in_pixels, screen->height_in_pixels};
}

QRect XConnection::Geometry(xcb_window_t window) {
  const auto geometry = halvarn::test::Geometry(connection_, window);
  if (!geometry) return {};
  return {geometry->x, geometry->y, geometry->width, geometry->height};
}

// Combines Geometry's size with the window's origin translated into root coordinates; a missing
// window or a failed translation gives an empty rectangle.
QRect XConnection::RootGeometry(xcb_window_t window) {
  QRect rect = Geometry(window);
  auto origin = Own(xcb_translate_coordinates_reply(
      connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
  if (rect.isEmpty() || !origin) return {};
  rect.moveTo(origin->dst_x, origin->dst_y);
  return rect;
}

std::vector<xcb_window_t> XConnection::Children(xcb_window_t window) { return halvarn::test::Children(connection_, window); }

bool XConnection::IsViewable(xcb_window_t window) { return halvarn::test::IsViewable(connection_, window); }

xcb_atom_t XConnection::Atom(const char* name) {
  auto reply = Own(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  // With only_if_exists 0 an unknown name is created, so NONE comes only from a failed request.
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<std::string> XConnection::AtomList(xcb_window_t window, const char* property) {
  auto reply = Own(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, Atom(property), XCB_ATOM_ATOM, 0, 64), nullptr));
  std::vector<std::string> names;
  if (!reply || reply->format != 32) return names;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes here; dividing by 4 counts the 32-bit atoms.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  for (int i = 0; i < count; ++i) {
    auto name = Own(xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atoms[i]), nullptr));
    // Each atom takes its own round trip; a name the server cannot resolve is skipped.
    if (name) names.emplace_back(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()));
  }
  return names;
}

bool XConnection::PointerIsInvisible() {
  // XFIXES requires its version to be negotiated on a connection before its other requests; the
  // reply is only freed.
  Own(xcb_xfixes_query_version_reply(connection_, xcb_xfixes_query_version(connection_, 4, 0), nullptr));
  auto image = Own(xcb_xfixes_get_cursor_image_reply(connection_, xcb_xfixes_get_cursor_image(connection_), nullptr));
  if (!image) return false;
  const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(image.get());
  const int count = xcb_xfixes_get_cursor_image_cursor_image_length(image.get());
  for (int i = 0; i < count; ++i) {
    // Cursor pixels are ARGB, so any pixel with a non-zero alpha byte is visible; no image gives
    // false, while an image with no pixels gives true.
    if ((pixels[i] >> 24) != 0) return false;
  }
  return true;
}

void XConnection::RequestClose(xcb_window_t window) {
  // Zero-initialised so the unused data words and fields are 0.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom("WM_PROTOCOLS");
  message.data.data32[0] = Atom("WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  // An empty event mask sends the message to the client that created the window; the flush sends
  // it without waiting for the server.
  xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(connection_);
}

void XConnection::WatchTopLevelMaps() {
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Sets this connection's event mask on the root to SubstructureNotify, which reports maps of the
  // root's direct children.
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  RoundTrip(connection_);
  // Only the count is reset; map events that arrive after the selection stay queued and are
  // counted by TopLevelMapsSeen.
  topLevelMaps_ = 0;
}

int XConnection::TopLevelMapsSeen() {
  RoundTrip(connection_);  // collects the pending events
  while (auto event = Own(xcb_poll_for_event(connection_))) {
    // Only MapNotify is counted, with the send-event bit masked off, and the other events are
    // dropped; the count accumulates across calls until WatchTopLevelMaps resets it.
    if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY) ++topLevelMaps_;
  }
  return topLevelMaps_;
}

void SyncWithServer() {
  // Qt's own xcb connection is used, because requests are ordered only within the connection that
  // sent them.
  RoundTrip(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
}

QImage Grab(std::uint32_t window) { return QGuiApplication::primaryScreen()->grabWindow(window).toImage(); }

bool PictureChanges(std::uint32_t window, int timeoutMs) {
  const QImage before = Grab(window);
  // qWaitFor processes events between grabs; the first differing grab ends the wait, and false
  // means the time ran out.
  return QTest::qWaitFor([&] { return Grab(window) != before; }, timeoutMs);
}

}  // namespace halvarn::test
