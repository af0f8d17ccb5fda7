// The one pseudo-random sequence that cloud generation, cloudiness re-picks and the wind share.
#pragma once
#include <cstdint>

namespace halvarn {

// Next value 0..32767 of the shared sequence. The state starts at 1 in every process and is
// never seeded, so every run draws the same numbers; callers depend on the order of draws.
std::int32_t SharedRandom();

// Puts the sequence back to its start (a fresh process, for tests).
void ResetSharedRandom();

}  // namespace halvarn
