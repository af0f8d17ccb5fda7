// The shared linear congruential sequence, and its optional seeding.
#include "cloud/shared_random.h"

#include <time.h>
#include <unistd.h>

namespace halvarn {

namespace {
std::uint32_t state = 1;  // wraps modulo 2^32
}

std::int32_t SharedRandom() {
  state = state * 214013u + 2531011u;
  return static_cast<std::int32_t>((state >> 16) & 0x7FFFu);
}

void ResetSharedRandom() { state = 1; }

void SeedSharedRandom(std::uint32_t seed) { state = seed; }

std::uint32_t MixSeed(std::uint64_t nanoseconds, std::uint32_t processId) {
  // The finaliser of the SplitMix64 generator: every input bit reaches every output bit.
  std::uint64_t mixed = nanoseconds ^ (std::uint64_t{processId} << 32) ^ processId;
  mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
  mixed ^= mixed >> 31;
  return static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
}

void SeedSharedRandomFromClockAndProcess() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::uint64_t nanoseconds =
      static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000ull + static_cast<std::uint64_t>(now.tv_nsec);
  SeedSharedRandom(MixSeed(nanoseconds, static_cast<std::uint32_t>(getpid())));
}

}  // namespace halvarn
