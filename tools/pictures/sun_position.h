// Where the sun stands in both generated pictures, as fractions of the picture's width and height.
#pragma once

namespace halvarn {

// Inside the area the saver watches for cloud cover (10..19 % of the width, 11..24 % of
// the height), at its middle, so a cloud over the sun dims the glare.
inline constexpr double kSunX = 0.145;
inline constexpr double kSunY = 0.175;

}  // namespace halvarn
