// Giving the memory the game has freed back to the system.
#pragma once

namespace halvenne::platform {

// Returns the free pages of every heap arena to the system, so that what a scene freed no longer
// counts as the game's resident memory. Costs a walk over the free lists: call it when a pause
// of a millisecond or two goes unseen (a scene change), never per frame.
void ReturnFreedHeap();

}  // namespace halvenne::platform
