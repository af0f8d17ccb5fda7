// Resetting the scene, wind and sun cover state together.
#include "render/scene_state.h"

#include "render/scene_pictures.h"
#include "render/scene_resources.h"
#include "render/sun_glare.h"
#include "render/wind.h"

namespace halvarn {

void ResetSceneState() {
  DropPreparedPictures();
  ReleaseScene();
  ReleaseCloudField();
  ResetWind();
  ResetSunCover();
}

}  // namespace halvarn
