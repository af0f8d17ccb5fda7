// An image surface: a lockable picture in processor memory, copied to and from a back buffer, as both devices make it.
#pragma once
#include <cstdint>
#include <memory>

#include "render/graphics.h"
#include "render/pixel_store.h"

namespace halvarn {

// Work a device has recorded and not yet run that reads a surface's pixels: a device that
// defers its copies hooks one to each surface it makes, so the pixels never change under it.
class PendingReads {
 public:
  virtual ~PendingReads() = default;
  // Runs that work; called before the pixels change.
  virtual void RunPendingReads() = 0;
  // Whether any such work is waiting.
  virtual bool HasPendingReads() const = 0;
};

// Whether an image surface takes pixels made elsewhere as its own (Surface::AdoptPixels) or
// answers E_NOTAVAILABLE, so that they are written through a lock.
enum class PixelAdoption { Refused, Taken };

class ImageSurface final : public Surface, public std::enable_shared_from_this<ImageSurface> {
 public:
  // pendingReads: the making device's hook, or null for a device that runs its work at once.
  // Fails as PixelStore::Allocate does.
  static HRESULT Create(std::uint32_t width, std::uint32_t height, PixelFormat format,
                        std::unique_ptr<PendingReads> pendingReads, std::shared_ptr<Surface>& surface,
                        PixelAdoption adoption = PixelAdoption::Refused);

  HRESULT GetDesc(SurfaceDesc& desc) override;
  // A writable lock first runs the pending reads; a read-only one leaves the pixels as they
  // will find them.
  HRESULT LockRect(LockedRect& locked, const Rect* rect, std::uint32_t flags) override;
  HRESULT UnlockRect() override;
  // Where adoption was granted at creation, takes the bytes in place of the pixels it has
  // (which were never written, so nothing is copied or faulted in). Work that still reads
  // the pixels is not run here: that is refused, for a lock to run it.
  HRESULT AdoptPixels(StoredLevel& pixels) override;

  PixelStore& Pixels() { return pixels_; }
  // Called by a copy before it writes the pixels outside a lock: runs the pending reads and
  // marks the content changed.
  PixelStore& PixelsToOverwrite();
  // The hook the making device gave, or null.
  PendingReads* Hook() const { return pendingReads_.get(); }

 private:
  PixelStore pixels_;
  std::unique_ptr<PendingReads> pendingReads_;
  PixelAdoption adoption_ = PixelAdoption::Refused;
};

}  // namespace halvarn
