// The script's music commands, turned into requests to the one music player.
#pragma once

namespace halvenne {

class ADVEngine;

// Once per pass, first of the presentation parts: restores the chunk-start music of a resumed
// play, then runs a current MusicPlay, MusicPlayMiddle or MusicStop. Every script music
// loops; a stop is always the player's own fade-out.
void RunMusicCommands(ADVEngine& engine);

}  // namespace halvenne
