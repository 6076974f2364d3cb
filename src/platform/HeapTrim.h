// Giving the memory the game has freed back to the system.
#pragma once

namespace halvenne::platform {

// Keeps every large block (a picture, an off-screen, a decoded sound) in a mapping of its own,
// which goes back to the system the moment it is freed: a picture a scene lets go of mid-scene
// no longer stays resident until the next trim. Call once at start-up.
void KeepLargeBlocksApart();

// Returns the free pages of every heap arena to the system, so that what a scene freed no longer
// counts as the game's resident memory. Costs a walk over the free lists: call it when a pause
// of a millisecond or two goes unseen (a scene change), never per frame.
void ReturnFreedHeap();

}  // namespace halvenne::platform
