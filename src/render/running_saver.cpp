// Ending a running saver: its pictures, its scene and its cloud field, in that order.
#include "render/running_saver.h"

namespace halvarn {

RunningSaver::~RunningSaver() {
  pictures.Drop();
  ReleaseScene(scene);
  cloudField.reset();
}

}  // namespace halvarn
