// Halvarn's icon for its windows: from the icon theme, else from the files beside the data.
#pragma once
#include <QIcon>

namespace halvarn {

// The theme's "halvarn" when the desktop finds it (an install under its data directories);
// otherwise the hicolor tree at ../icons/hicolor from the data directory of this executable,
// which is where the install and the build tree put it. Null when neither has one.
QIcon HalvarnWindowIcon();

}  // namespace halvarn
