// Which instruction set a family of processor kernels runs, chosen once and switchable by tests.
#pragma once
#include <atomic>

namespace halvarn {

// SSE2 is the floor every x86-64 processor runs; AVX2 the wider set where the processor has it.
enum class SimdLevel { kSse2, kAvx2 };

// The widest level the processor runs, unless the environment variable named at construction
// says "sse2" (any case), for tests and diagnosis.
class SimdChoice {
 public:
  explicit SimdChoice(const char* environmentName);
  SimdLevel InUse() const { return inUse_.load(std::memory_order_relaxed); }
  // Switches the level from now on; false, with nothing changed, when the processor cannot run it.
  bool Use(SimdLevel level);

 private:
  std::atomic<SimdLevel> inUse_;
};

}  // namespace halvarn
