// The pseudo-random sequence that cloud generation, cloudiness re-picks and the wind share.
#pragma once
#include <cstdint>

namespace halvarn {

// A linear congruential sequence: state' = state * 214013 + 2531011 (mod 2^32), each draw
// the bits 16..30 of the new state. A running saver has one (RunningSaver::random), which
// starts at state 1, so every run draws the same numbers unless it is seeded; callers depend
// on the order of draws.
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

// A state from a moment (nanoseconds of any clock) and a process id; two processes started
// in the same nanosecond still differ by their ids, and neighbouring inputs give unrelated
// states.
std::uint32_t MixSeed(std::uint64_t nanoseconds, std::uint32_t processId);

// A state from the wall clock and this process's id: a different sky from the first frame.
std::uint32_t SeedFromClockAndProcess();

}  // namespace halvarn
