// The software device's recorded work on its back buffer: copies and draws kept in order and run
// band by band, each band taking every command while its rows are in cache, when the pixels
// they make are needed.
#pragma once
#include <cstdint>
#include <memory>
#include <thread>
#include <variant>
#include <vector>

#include "render/soft/band_pool.h"
#include "render/soft/soft_rasterizer.h"
#include "render/soft/soft_render_window.h"
#include "render/soft/soft_span.h"
#include "render/soft/soft_surface.h"
#include "render/soft/soft_texture.h"

namespace halvarn {

class SoftCommandQueue {
 public:
  // target: the back buffer the commands write, which outlives the queue. A screenful's pages
  // are faulted in on a thread of its own from here on, awaited before the first run touches
  // them, so the first frame does not fault them in itself.
  SoftCommandQueue(BandPool& pool, PixelStore& target);
  ~SoftCommandQueue();
  SoftCommandQueue(const SoftCommandQueue&) = delete;
  SoftCommandQueue& operator=(const SoftCommandQueue&) = delete;

  // A copy, already checked, from an image surface of the software device into the target.
  void RecordCopy(ImageSurface& source, const SurfaceCopy& copy);
  // Triangles already set up for the target, shaded with texels of texture (or none): the
  // draw keeps them, so later changes to the vertex buffers do not reach it.
  void RecordDraw(std::vector<SoftTriangle> triangles, const SoftShading& shading, SoftTexture* texture);
  // An empty triangle list whose memory an earlier draw used, for the next draw to fill.
  std::vector<SoftTriangle> TakeTriangleList();

  // Runs what is recorded over the target rows [top, bottom) (whole bands around them).
  void RunRows(std::int32_t top, std::int32_t bottom);
  // Runs everything; with out (of the target's size), every band is then copied into it.
  void RunAll(const WritableFrame* out = nullptr);
  // Forgets what is recorded without running it.
  void Drop();

 private:
  struct Copy {
    std::shared_ptr<ImageSurface> source;
    SoftPendingReads* reads;  // source's hook
    SurfaceCopy copy;
  };
  struct Draw {
    std::vector<SoftTriangle> triangles;
    SoftShading shading;
    std::shared_ptr<SoftTexture> texture;  // holds shading.texels alive
  };
  struct Command {
    std::int32_t top, bottom;  // the target rows it may write
    std::variant<Copy, Draw> work;
  };

  void KeepTriangleList(std::vector<SoftTriangle> list);
  void AwaitPrefault();
  void Run(std::int32_t top, std::int32_t bottom, const WritableFrame* out);
  void RunBand(std::int32_t band, const WritableFrame* out);
  // Once every band has run every command: lets the commands and what they read go.
  void ForgetIfAllRun();

  BandPool& pool_;
  PixelStore& target_;
  std::vector<Command> commands_;
  std::vector<std::size_t> nextCommand_;  // per band: the first command it has not run
  std::vector<std::int32_t> bandsToRun_;
  std::vector<std::vector<SoftTriangle>> spareTriangleLists_;
  std::thread prefault_;  // joinable until the first run
};

}  // namespace halvarn
