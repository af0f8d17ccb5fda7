// The shared linear congruential sequence and its jump ahead.
#include "cloud/shared_random.h"

namespace halvarn {

namespace {
RandomSequence shared;
}

// Composes the step x -> a x + c with itself by squaring: after the loop, (multiplier,
// increment) is the step taken count times, all modulo 2^32.
void RandomSequence::Skip(std::uint64_t count) {
  std::uint32_t multiplier = 1, increment = 0;
  std::uint32_t a = 214013u, c = 2531011u;
  for (; count != 0; count >>= 1) {
    if (count & 1) {
      multiplier *= a;
      increment = increment * a + c;
    }
    c = (a + 1) * c;
    a *= a;
  }
  state_ = state_ * multiplier + increment;
}

RandomSequence& SharedSequence() { return shared; }

void ResetSharedRandom() { shared = RandomSequence(); }

}  // namespace halvarn
