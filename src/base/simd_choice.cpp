// The processor check and the environment's override behind every kernel family's choice.
#include "base/simd_choice.h"

#include <strings.h>

#include <cstdlib>

namespace halvarn {

namespace {

bool Runs(SimdLevel level) { return level == SimdLevel::kSse2 || __builtin_cpu_supports("avx2"); }

SimdLevel Chosen(const char* environmentName) {
  const char* asked = std::getenv(environmentName);
  if (asked != nullptr && strcasecmp(asked, "sse2") == 0) return SimdLevel::kSse2;
  return Runs(SimdLevel::kAvx2) ? SimdLevel::kAvx2 : SimdLevel::kSse2;
}

}  // namespace

SimdChoice::SimdChoice(const char* environmentName) : inUse_(Chosen(environmentName)) {}

bool SimdChoice::Use(SimdLevel level) {
  if (!Runs(level)) return false;
  inUse_.store(level, std::memory_order_relaxed);
  return true;
}

}  // namespace halvarn
