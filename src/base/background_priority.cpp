// Linux keeps a nice value per thread, addressed by the thread's id.
#include "base/background_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace halvarn {

namespace {

// Weight 1024 against 335 under the kernel's fair scheduler: the user-interface thread gets about
// three quarters of a shared processor, and a processor to itself when the helpers can share another.
constexpr int kBackgroundNice = 5;

}  // namespace

void LowerThisThreadsPriority() {
  const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), current + kBackgroundNice);
}

}  // namespace halvarn
