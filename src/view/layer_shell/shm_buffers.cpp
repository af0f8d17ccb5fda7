// Shared-memory buffers: a memfd each, created on demand at the surface's size, kept while the size holds.
#include "view/layer_shell/shm_buffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <limits>

namespace halvarn {

namespace {

// At most two buffers of the current size at a time: the compositor reads one while the next frame
// goes into the other.
constexpr std::size_t kBuffersPerSize = 2;

// A buffer of an old size is freed as soon as the compositor gives it back, without waiting for
// the next NextFree.
const wl_buffer_listener kBufferListener = {
    .release = [](void* data, wl_buffer* buffer) {
      (void)buffer;
      auto* released = static_cast<ShmBuffers::Buffer*>(data);
      released->held = false;
      if (released->stale) released->owner->DropStale();
    },
};

}  // namespace

ShmBuffers::~ShmBuffers() {
  for (const auto& buffer : buffers_) Destroy(*buffer);
}

// A stale buffer the compositor still holds stays until its release handler calls this again.
void ShmBuffers::DropStale() {
  std::erase_if(buffers_, [this](const std::unique_ptr<Buffer>& buffer) {
    if (!buffer->stale || buffer->held) return false;
    Destroy(*buffer);
    return true;
  });
}

// For example, with two 1920x1080 buffers both held, ofSize reaches 2 and the answer is false;
// with one held and none other, 1 < 2 lets NextFree create a second.
bool ShmBuffers::HasFree(Size size) const {
  std::size_t ofSize = 0;
  for (const auto& buffer : buffers_) {
    if (buffer->size.width != size.width || buffer->size.height != size.height) continue;
    if (!buffer->held) return true;
    ++ofSize;
  }
  return ofSize < kBuffersPerSize;
}

ShmBuffers::Buffer* ShmBuffers::NextFree(Size size, bool& failed) {
  failed = false;
  for (const auto& buffer : buffers_) {
    // The flag is set both ways, so a buffer marked stale becomes usable again if the size comes
    // back before its release.
    buffer->stale = buffer->size.width != size.width || buffer->size.height != size.height;
  }
  DropStale();
  for (const auto& buffer : buffers_) {
    if (!buffer->stale && !buffer->held) {
      buffer->held = true;
      return buffer.get();
    }
  }
  // Stale buffers still held do not count, so after a resize two new buffers may exist beside old
  // ones.
  const auto current = std::count_if(buffers_.begin(), buffers_.end(), [](const auto& b) { return !b->stale; });
  if (static_cast<std::size_t>(current) >= kBuffersPerSize) return nullptr;
  std::unique_ptr<Buffer> created = Create(size);
  if (!created) {
    failed = true;
    return nullptr;
  }
  created->held = true;
  buffers_.push_back(std::move(created));
  return buffers_.back().get();
}

std::unique_ptr<ShmBuffers::Buffer> ShmBuffers::Create(Size size) {
  if (size.width <= 0 || size.height <= 0) return nullptr;
  // XRGB8888 takes 4 bytes a pixel. For 3840x2160 that gives a pitch of 15360 and 33177600 bytes,
  // which fits in a pool.
  const std::int64_t pitch = static_cast<std::int64_t>(size.width) * 4;
  const std::int64_t bytes = pitch * size.height;
  // wl_shm pools are sized in 32-bit signed bytes.
  if (bytes > std::numeric_limits<std::int32_t>::max()) return nullptr;
  const int fd = memfd_create("halvarn-frame", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  void* mapped = MAP_FAILED;
  // The file gets its full length before it is mapped, so every mapped page is backed by the file.
  if (ftruncate(fd, bytes) == 0) mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (mapped == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(bytes));
  auto buffer = std::make_unique<Buffer>();
  buffer->buffer = wl_shm_pool_create_buffer(pool, 0, size.width, size.height, static_cast<std::int32_t>(pitch),
                                             WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory; the compositor has its own handle on the file.
  wl_shm_pool_destroy(pool);
  // The mapping stays valid after the descriptor is closed.
  close(fd);
  buffer->pixels = static_cast<std::uint8_t*>(mapped);
  buffer->pitch = static_cast<std::int32_t>(pitch);
  buffer->size = size;
  buffer->owner = this;
  // The listener's data is the heap Buffer, whose address stays fixed while the vector moves its
  // pointers.
  wl_buffer_add_listener(buffer->buffer, &kBufferListener, buffer.get());
  return buffer;
}

void ShmBuffers::Destroy(Buffer& buffer) {
  if (buffer.buffer) wl_buffer_destroy(buffer.buffer);
  // The length unmapped is pitch times height, the same bytes Create mapped; the nulls below make
  // a second Destroy do nothing.
  if (buffer.pixels) munmap(buffer.pixels, static_cast<std::size_t>(buffer.pitch) * buffer.size.height);
  buffer.buffer = nullptr;
  buffer.pixels = nullptr;
}

}  // namespace halvarn
