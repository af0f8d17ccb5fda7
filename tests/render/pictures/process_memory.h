// The process's own memory figures, read from /proc/self/status (tests and benchmarks).
#pragma once
#include <cstring>
#include <fstream>
#include <string>

namespace halvarn::test {

// A "Vm...:" line of /proc/self/status, in KiB; -1 when it cannot be read.
inline long StatusKib(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
  }
  return -1;
}

}  // namespace halvarn::test
