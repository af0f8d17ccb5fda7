// CCloudField: the two crossfaded cloud density fields, their generator and the per-frame
// cloud texture update.
#pragma once
#include <cstdint>
#include <future>
#include <memory>

#include "cloud/background_worker.h"
#include "cloud/colour_table.h"
#include "cloud/shading_state.h"
#include "cloud/shared_random.h"
#include "cloud/texel_packers.h"
#include "cloud/texel_shading.h"
#include "settings/saver_params.h"

namespace halvarn {

class CCloudField {
 public:
  // edge: texture edge in texels. Anything but a power of two from 32 to 1024 is taken as 128,
  // so the buffers always fit the pyramid the generator builds. Generates fromField and then
  // toField, drawing from random in that order; with backgroundGeneration (see
  // SetBackgroundGeneration) both are made on a thread of their own from the same draws while
  // the caller goes on: call WaitForField before reading or writing the fields directly. params, random and shading are the running saver's, and must outlive the
  // field: every frame reads the live parameters, draws from random and carries the light on.
  CCloudField(std::int32_t edge, TexelPacker packer, const SaverParams& params, RandomSequence& random,
              ShadingState& shading, bool backgroundGeneration = false);
  ~CCloudField();
  CCloudField(const CCloudField&) = delete;
  CCloudField& operator=(const CCloudField&) = delete;

  // Fills the width x height field in dst (fromField or toField) with a fresh fractal field of
  // values 0..255, using workField as scratch.
  void GenerateField(std::int16_t* dst);

  // When on, the field due at a completed crossfade is made on a thread of its own, from the
  // same draws, while the frame goes on; the next frame waits for it if it must. Every texel
  // and every draw of the random sequence stay as they are without it. Off at construction.
  void SetBackgroundGeneration(bool on) { backgroundGeneration_ = on; }
  // Returns once no field is in the making, so fromField, toField and workField may be used.
  void WaitForField();
  // Draws of the random sequence that one field takes: 5,440 at edge 128 up to 349,504 at 1024.
  std::uint64_t DrawsPerField() const;

  // One frame: PrepareFrame, then ShadeTexels. bits is the first byte of the locked texture
  // level, pitch the bytes from one row's start to the next (at least width texels).
  void UpdateTexture(std::uint8_t* bits, std::int32_t pitch);

  // The frame's steps before the texels: eases threshold, re-picks targetThreshold and
  // fadeStep when the live frameCounter is 1000 or 0, rebuilds colorTable, advances the
  // crossfade and, when it completes, swaps the fields and regenerates toField.
  void PrepareFrame();

  // Shades every texel from the fields, colorTable and the saver's shading state and stores
  // it through packer; bytes between rows are left alone.
  void ShadeTexels(std::uint8_t* bits, std::int32_t pitch);

  std::int32_t width;
  std::int32_t height;
  // Each buffer holds (height + 1) x width cells: the field, then a spare row.
  std::int16_t* fromField;  // shown at crossfade position 0
  std::int16_t* toField;    // shown at crossfade position 256
  std::int16_t* workField;  // generator scratch
  TexelPacker packer;
  ColourTable colorTable;  // rebuilt every frame
  std::int32_t fadePos;    // crossfade position, 0..255 between frames
  std::int32_t fadeStep;   // crossfade advance per frame, 1..5
  double threshold;        // cloudiness threshold on the 0..255 field scale
  double targetThreshold;  // what threshold eases toward

 private:
  // The sizes of level 0 (the field) down to the coarsest, 8 x 8.
  struct Pyramid {
    std::int32_t width[8];
    std::int32_t height[8];
    std::int32_t levels = 0;  // below the full size
  };
  Pyramid LevelPyramid() const;
  void Generate(std::int16_t* dst, std::int16_t* scratch, RandomSequence& random) const;
  // Hands the making of the next field into dst to the thread; an invalid future when it was
  // made here for want of a thread.
  std::future<void> StartField(std::int16_t* dst);
  void WaitFirstField();

  const SaverParams& params_;
  RandomSequence& random_;
  ShadingState& shading_;
  std::unique_ptr<std::int16_t[]> buffers_[3];
  TexelShader shader_;  // the row loop bound to packer
  bool backgroundGeneration_ = false;
  // The field being made into fromField at construction, and the one being made into toField,
  // both with workField as scratch; each valid until waited for.
  std::future<void> firstField_;
  std::future<void> pendingField_;
  // Last, so that it ends, finishing any field in the making, before the buffers go.
  BackgroundWorker fieldMaker_;
};

}  // namespace halvarn
