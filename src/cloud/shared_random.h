// The one pseudo-random sequence that cloud generation, cloudiness re-picks and the wind share.
#pragma once
#include <cstdint>

namespace halvarn {

// A linear congruential sequence: state' = state * 214013 + 2531011 (mod 2^32), each draw
// the bits 16..30 of the new state.
class RandomSequence {
 public:
  explicit RandomSequence(std::uint32_t state = 1) : state_(state) {}

  // Next value 0..32767.
  std::int32_t Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<std::int32_t>((state_ >> 16) & 0x7FFFu);
  }
  // Moves on past count draws without making them, in O(log count) steps: where a run of
  // draws is handed to another thread, the ones after it keep their values.
  void Skip(std::uint64_t count);

  std::uint32_t State() const { return state_; }

 private:
  std::uint32_t state_;
};

// The process's one sequence. The state starts at 1 in every process, so every run draws the
// same numbers unless the sequence is seeded; callers depend on the order of draws.
RandomSequence& SharedSequence();

// Next value 0..32767 of the shared sequence.
inline std::int32_t SharedRandom() { return SharedSequence().Next(); }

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
