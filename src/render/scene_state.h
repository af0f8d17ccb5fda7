// Putting the scene's process-wide state back as a fresh process has it (for tests and tools that start over).
#pragma once

namespace halvarn {

// Drops pictures prepared ahead, releases the scene and the cloud field, stills the wind
// and forgets the sun cover maximum.
// The live parameters and the shared random sequence have their own resets.
void ResetSceneState();

}  // namespace halvarn
