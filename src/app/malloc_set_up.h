// How the C library's malloc is set up for the saver's start, before any thread runs.
#pragma once

namespace halvarn {

// One arena for every thread, and a free stretch at the top of the heap offered to the kernel
// as 2 MiB pages, so that the start's many small allocations fault in a few huge pages rather
// than hundreds of 4 KiB ones. Call first thing in main, before any thread starts; it changes
// nothing that a caller sees but where memory comes from, and does nothing under
// AddressSanitizer, whose malloc is its own.
void SetUpMallocForStart();

}  // namespace halvarn
