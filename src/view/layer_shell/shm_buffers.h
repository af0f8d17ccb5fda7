// The frame buffers of one Wayland surface: X8R8G8B8 pixels in shared memory, reused once the compositor releases them.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "render/graphics.h"

struct wl_buffer;
struct wl_shm;

namespace halvarn {

// Double buffering: the compositor reads one buffer while the next frame is written into the
// other. A buffer goes back to the pool when the compositor releases it (wl_buffer.release).
// The memory is an anonymous memfd mapped by both sides; the kernel frees it once neither
// holds it, however the process ends.
class ShmBuffers {
 public:
  struct Buffer {
    wl_buffer* buffer = nullptr;
    std::uint8_t* pixels = nullptr;  // rows top first
    std::int32_t pitch = 0;          // bytes from one row to the next
    Size size;
    bool held = false;  // attached and not yet released by the compositor
    bool stale = false; // of a size no longer wanted: destroyed on release
    ShmBuffers* owner = nullptr;
  };

  explicit ShmBuffers(wl_shm* shm) : shm_(shm) {}
  ~ShmBuffers();
  ShmBuffers(const ShmBuffers&) = delete;
  ShmBuffers& operator=(const ShmBuffers&) = delete;

  // A buffer of size that the compositor does not hold, marked held (the caller attaches it).
  // Null when both of that size are held (the frame is dropped for this surface) or when no
  // memory could be had (failed is set then).
  Buffer* NextFree(Size size, bool& failed);

  // Whether NextFree would give a buffer of size now (or try to make one).
  bool HasFree(Size size) const;

  // Destroys the stale buffers the compositor no longer holds.
  void DropStale();

 private:
  std::unique_ptr<Buffer> Create(Size size);
  void Destroy(Buffer& buffer);

  wl_shm* shm_;
  std::vector<std::unique_ptr<Buffer>> buffers_;
};

}  // namespace halvarn
