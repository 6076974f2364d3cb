// What a scene change gives back: the cached pictures, screens, sounds and fonts that no scene
// holds any more, and the heap they took.
#pragma once

namespace halvenne {

// The caches keep an entry that nobody holds until the scene changes, so a scene never loads
// the same file twice; the main loop calls this once the new scene has entered. An entry the
// new scene holds stays as it is, a sound still playing stays until it ends, and the named
// screens kept for later scenes (her looks) stay. The freed heap then goes back to the system.
void ReleaseWhatNoSceneHolds();

}  // namespace halvenne
