// Letting a helper thread give way to the user-interface thread when the processors are short.
#pragma once

namespace halvarn {

// Lowers the calling thread's scheduling priority (nice +kBackgroundNice, the thread alone, not
// the process) so that on a machine with few cores the user-interface thread keeps a processor
// of its own while the helper works on the others. Failure leaves the priority as it was:
// the work is the same, only its share of the processors changes.
void LowerThisThreadsPriority();

}  // namespace halvarn
