// Putting frames into X11 windows from memory shared with the X server (MIT-SHM).
#include "render/gl/shm_presenter.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdlib>

namespace halvarn {

namespace {

xcb_connection_t* ApplicationConnection() {
  auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return native ? native->connection() : nullptr;
}

// xcb hands out replies and errors in malloc'd memory.
template <typename T>
std::unique_ptr<T, decltype(&std::free)> Own(T* reply) {
  return {reply, &std::free};
}

const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
  for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
    for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem; xcb_depth_next(&depth)) {
      for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
        if (visual.data->visual_id == id) return visual.data;
      }
    }
  }
  return nullptr;
}

bool Depth24IsFourBytesLowFirst(const xcb_setup_t* setup) {
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format)) {
    if (format.data->depth == 24) return format.data->bits_per_pixel == 32;
  }
  return false;
}

// File descriptors travel over a local socket only; sent over another one they would break
// the connection.
bool PassesFileDescriptors(xcb_connection_t* connection) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      address.ss_family != AF_UNIX) {
    return false;
  }
  auto version = Own(xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
  return version && (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
}

}  // namespace

std::unique_ptr<ShmPresenter> ShmPresenter::Create() {
  xcb_connection_t* connection = ApplicationConnection();
  if (!connection) return nullptr;
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
  if (!extension || !extension->present || !PassesFileDescriptors(connection)) return nullptr;
  return std::unique_ptr<ShmPresenter>(new ShmPresenter(connection));
}

ShmPresenter::~ShmPresenter() {
  // Without the application its connection is gone; the kernel frees the memory at exit.
  if (!QCoreApplication::instance()) return;
  for (const auto& [window, context] : graphicsContexts_) xcb_free_gc(connection_, context);
  ReleaseImage();
  xcb_flush(connection_);
}

bool ShmPresenter::Put(std::uint32_t window, Size size, const std::function<bool(std::uint8_t*)>& fill) {
  if (unusable_ || !IsPlainWindow(window) || !ReserveImage(size)) return false;
  // The image is about to be overwritten: the server must have read the last one.
  WaitUntilImageRead();
  if (!fill(pixels_)) return false;
  const auto width = static_cast<std::uint16_t>(size.width), height = static_cast<std::uint16_t>(size.height);
  xcb_shm_put_image(connection_, window, GraphicsContextFor(window), width, height, 0, 0, width, height, 0, 0, 24,
                    XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
  lastPutRead_ = xcb_get_input_focus(connection_);
  xcb_flush(connection_);
  return true;
}

std::uint8_t* ShmPresenter::WritableImage(Size size) {
  if (unusable_ || !ReserveImage(size)) return nullptr;
  WaitUntilImageRead();
  return pixels_;
}

// A window of 24 bits a pixel, red, green and blue in the usual places: what the frame's
// bytes are as they stand. Windows of other kinds are asked once.
bool ShmPresenter::IsPlainWindow(std::uint32_t window) {
  if (const auto known = plainWindows_.find(window); known != plainWindows_.end()) return known->second;
  auto geometry = Own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
  auto attributes =
      Own(xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr));
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const xcb_visualtype_t* visual = attributes ? FindVisual(setup, attributes->visual) : nullptr;
  const bool plain = geometry && geometry->depth == 24 && visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                     visual->red_mask == 0xff0000u && visual->green_mask == 0x00ff00u &&
                     visual->blue_mask == 0x0000ffu && Depth24IsFourBytesLowFirst(setup);
  // A window that is gone is not remembered: its number may come back for another.
  if (geometry) plainWindows_[window] = plain;
  return plain;
}

bool ShmPresenter::ReserveImage(Size size) {
  if (pixels_ && size.width == size_.width && size.height == size_.height) return true;
  ReleaseImage();
  // X11 requests carry sides as 16-bit numbers.
  if (size.width <= 0 || size.height <= 0 || size.width > 0xffff || size.height > 0xffff) return false;
  const std::size_t bytes = std::size_t{4} * static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
  const int file = memfd_create("halvarn frame", MFD_CLOEXEC);
  if (file < 0) return false;
  void* mapped = MAP_FAILED;
  if (ftruncate(file, static_cast<off_t>(bytes)) == 0) {
    mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
  }
  if (mapped == MAP_FAILED) {
    close(file);
    return false;
  }
  pixels_ = static_cast<std::uint8_t*>(mapped);
  mappedBytes_ = bytes;
  segment_ = xcb_generate_id(connection_);
  // xcb sends the descriptor and closes it: from then on the two mappings hold the memory,
  // and each goes when its side lets go or ends.
  auto refused = Own(xcb_request_check(connection_, xcb_shm_attach_fd_checked(connection_, segment_, file, 1)));
  if (refused) {
    // A server that cannot map our memory now will not later either.
    segment_ = 0;
    ReleaseImage();
    unusable_ = true;
    return false;
  }
  size_ = size;
  return true;
}

void ShmPresenter::ReleaseImage() {
  WaitUntilImageRead();
  if (segment_ != 0) xcb_shm_detach(connection_, segment_);
  if (pixels_) munmap(pixels_, mappedBytes_);
  segment_ = 0;
  pixels_ = nullptr;
  mappedBytes_ = 0;
  size_ = {};
}

void ShmPresenter::WaitUntilImageRead() {
  if (!lastPutRead_) return;
  std::free(xcb_get_input_focus_reply(connection_, *lastPutRead_, nullptr));
  lastPutRead_.reset();
}

xcb_gcontext_t ShmPresenter::GraphicsContextFor(std::uint32_t window) {
  if (const auto known = graphicsContexts_.find(window); known != graphicsContexts_.end()) return known->second;
  const xcb_gcontext_t context = xcb_generate_id(connection_);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(connection_, context, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  graphicsContexts_[window] = context;
  return context;
}

}  // namespace halvarn
