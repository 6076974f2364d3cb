// SEPlay: load, set the volume, play once in the background.
#include "adv/ADVSePlayer.h"

#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "frame/TextRoutines.h"
#include "gamelib/Sound.h"
#include "gamelib/System.h"
#include "script/ADVEngine.h"

namespace halvenne {

void ADVSePlayer::Stop() {
    if (sound != 0) {
        if (sound > 0) {
            gamelib::StopSound(sound);
            gamelib::ReleaseHandle(sound);
        }
        sound = 0;
    }
}

void ADVSePlayer::Update(ADVEngine& engine) {
    if (engine.CurrentCode() != kAdvSEPlay) return;
    Stop();
    const std::u16string name = engine.GetSePlay();
    const int handle = name.empty() ? -1 : gamelib::LoadSound(WideToUtf8(name), 3);
    if (handle > 0) {
        sound = handle;
        gamelib::SetSoundVolume(sound, g_systemData ? g_systemData->SeVolumeForSound() : 255);
        gamelib::PlaySound(sound, gamelib::kPlayOnce, true);
    }
    engine.ConsumeRecord(kCursorSEPlay);
    engine.Advance();
}

}  // namespace halvenne
