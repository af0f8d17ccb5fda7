// The software device's own operations.
#include <gtest/gtest.h>

#include "render/soft/soft_graphics_system.h"

namespace halvarn::testing {
namespace {
}  // namespace
}  // namespace halvarn::testing
