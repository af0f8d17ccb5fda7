// The one pseudo-random sequence that cloud generation, cloudiness re-picks and the wind share.
#pragma once
#include <cstdint>

namespace halvarn {

// Next value 0..32767 of the shared sequence. The state starts at 1 in every process, so
// every run draws the same numbers unless the sequence is seeded; callers depend on the
// order of draws.
std::int32_t SharedRandom();

// Puts the sequence back to its start (a fresh process, for tests).
void ResetSharedRandom();

// Starts the sequence from the given state instead: a different sky from the first frame.
void SeedSharedRandom(std::uint32_t state);

// A state from a moment (nanoseconds of any clock) and a process id; two processes started
// in the same nanosecond still differ by their ids, and neighbouring inputs give unrelated
// states.
std::uint32_t MixSeed(std::uint64_t nanoseconds, std::uint32_t processId);

// Seeds the sequence from the wall clock and this process's id.
void SeedSharedRandomFromClockAndProcess();

}  // namespace halvarn
