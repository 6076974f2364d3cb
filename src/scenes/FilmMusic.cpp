// Reading a film's music position through the music player.
#include "scenes/FilmMusic.h"

#include "frame/BgmPlayer.h"
#include "frame/Globals.h"
#include "gamelib/Sound.h"

namespace halvenne {

void FilmMusic::Play() const {
    if (g_bgmPlayer) g_bgmPlayer->Play(file_, false);
}

void FilmMusic::Stop() {
    if (g_bgmPlayer) g_bgmPlayer->Stop();
}

bool FilmMusic::Playing() const {
    return g_bgmPlayer && g_bgmPlayer->fileName() == file_ && g_bgmPlayer->soundHandle() &&
           g_bgmPlayer->MusicPlaying();
}

int64_t FilmMusic::Read() {
    if (Playing()) {
        const int64_t at = gamelib::GetSoundPosition(g_bgmPlayer->soundHandle());
        if (at >= 0) position_ = at;
    }
    return position_;
}

bool FilmMusic::RanOut() const {
    // Without a music player nothing could ever play.
    if (!g_bgmPlayer) return true;
    return g_bgmPlayer->requests().empty() && !Playing();
}

}  // namespace halvenne
