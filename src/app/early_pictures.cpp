// Sizing the pictures on an X11 connection made before Qt's.
#include "app/early_pictures.h"

namespace halvarn {

std::unique_ptr<x11::EarlyConnection> PreparePicturesBeforeQt(
    RunningSaver& saver, const std::function<std::optional<Size>(x11::EarlyConnection&)>& viewSize) {
  if (!x11::QtWillUseXcb()) return nullptr;
  auto connection = std::make_unique<x11::EarlyConnection>();
  const std::optional<Size> size = viewSize(*connection);
  if (size && size->width > 0 && size->height > 0) saver.pictures.Prepare(*size, saver.params.dataDir);
  return connection;
}

}  // namespace halvarn
