// The linear congruential sequence's jump ahead, and the seed from the clock and process.
#include "cloud/shared_random.h"

#include <time.h>
#include <unistd.h>

namespace halvarn {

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

std::uint32_t MixSeed(std::uint64_t nanoseconds, std::uint32_t processId) {
  // The finaliser of the SplitMix64 generator: every input bit reaches every output bit.
  std::uint64_t mixed = nanoseconds ^ (std::uint64_t{processId} << 32) ^ processId;
  mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
  mixed ^= mixed >> 31;
  return static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
}

std::uint32_t SeedFromClockAndProcess() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::uint64_t nanoseconds =
      static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000ull + static_cast<std::uint64_t>(now.tv_nsec);
  return MixSeed(nanoseconds, static_cast<std::uint32_t>(getpid()));
}

}  // namespace halvarn
