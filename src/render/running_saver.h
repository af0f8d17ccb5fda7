// RunningSaver: everything one running saver keeps between frames, made by its run mode and handed down.
#pragma once
#include <memory>

#include "cloud/cloud_field.h"
#include "cloud/shading_state.h"
#include "cloud/shared_random.h"
#include "render/scene_pictures.h"
#include "render/scene_resources.h"
#include "render/sun_glare.h"
#include "render/wind.h"
#include "settings/saver_params.h"
#include "settings/settings_store.h"

namespace halvarn {

// The run mode (the full-screen saver, the preview, the setup dialog, the host mode,
// halvarn-render) makes one and passes it to the view, which passes it to the scene set-up and
// every frame; nothing of it is reachable any other way. A new one is a fresh start: default
// parameters, the random sequence at its start, no light values, no scene, a still wind and
// no sun cover maximum. Tests and benchmarks start over the same way. One view, the primary,
// sets the scene up and drives every frame's steps; views on further screens or outputs
// keep resources of their own (SetUpFurtherView) and draw the state it left (DrawFurtherView).
struct RunningSaver {
  // settings: the store the saver reads and the dialog writes; the run mode keeps it alive
  // for as long as the saver.
  explicit RunningSaver(SettingsStore& settings) : settings(settings) {}
  // Waits for pictures still in the making, then releases the scene and the cloud field.
  ~RunningSaver();
  RunningSaver(const RunningSaver&) = delete;
  RunningSaver& operator=(const RunningSaver&) = delete;

  SettingsStore& settings;
  SaverParams params;
  RandomSequence random;
  ShadingState shading;
  ScenePictures pictures;
  SceneResources scene;
  // The field the cloud texture is shaded from; null until the cloud texture has been created.
  // It outlives ReleaseScene: only a later set-up replaces it.
  std::unique_ptr<CCloudField> cloudField;
  WindState wind;
  SunCoverState sunCover;
  // The glare's opacity 0..255 as the primary view last measured it, which further views draw.
  std::int32_t glareAlpha = 255;
};

}  // namespace halvarn
