// Resources that the software device's recorded, not yet run commands read: before their pixels
// change they have those commands run, so that every command sees what it was given.
#pragma once
#include <vector>

#include "render/image_surface.h"

namespace halvarn {

class SoftCommandQueue;

// Its image surfaces carry one as their hook; its textures are one.
class SoftPendingReads : public PendingReads {
 public:
  // Called by a queue when it records a command that reads this resource, and when its
  // commands have run or been dropped. More than one device may read an image surface.
  void AddPendingReader(SoftCommandQueue* queue);
  void RemovePendingReader(SoftCommandQueue* queue);

  // Runs every recorded command that reads this resource (and, to keep their order, every
  // command recorded before them on the same device). Called before the pixels change.
  void RunPendingReads() override;
  bool HasPendingReads() const override { return !readers_.empty(); }

 private:
  std::vector<SoftCommandQueue*> readers_;  // almost always none or one
};

}  // namespace halvarn
