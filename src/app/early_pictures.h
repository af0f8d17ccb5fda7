// The scene's pictures started before Qt's start, sized by what X11 tells of the view to come.
#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "render/graphics.h"
#include "render/running_saver.h"
#include "view/x11_early_screen.h"

namespace halvarn {

// When Qt's platform will be X11 and viewSize, asked on a connection of the saver's own,
// knows the view's size in pixels: starts preparing saver's pictures for it (dataDir must be
// resolved), so that they decode while Qt starts. The view's own Prepare then finds them
// under way; a view of another size loads its pictures itself. Returns the connection, to be
// kept until Qt's application object is made (x11::EarlyConnection), whether or not the
// pictures started; null when Qt's platform will not be X11.
std::unique_ptr<x11::EarlyConnection> PreparePicturesBeforeQt(
    RunningSaver& saver, const std::function<std::optional<Size>(x11::EarlyConnection&)>& viewSize);

}  // namespace halvarn
