// The shared linear congruential sequence.
#include "cloud/shared_random.h"

namespace halvarn {

namespace {
std::uint32_t state = 1;  // wraps modulo 2^32
}

std::int32_t SharedRandom() {
  state = state * 214013u + 2531011u;
  return static_cast<std::int32_t>((state >> 16) & 0x7FFFu);
}

void ResetSharedRandom() { state = 1; }

}  // namespace halvarn
