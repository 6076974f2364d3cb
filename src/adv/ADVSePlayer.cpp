// SEPlay: load, set the volume, play once in the background.
#include "adv/ADVSePlayer.h"

#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "frame/TextRoutines.h"
#include "gamelib/Sound.h"
#include "script/ADVEngine.h"

namespace halvenne {

void ADVSePlayer::Stop() {
    if (!sound) return;
    gamelib::StopSound(sound);
    sound.reset();
}

void ADVSePlayer::Update(ADVEngine& engine) {
    // Any other code leaves the held sound playing.
    if (engine.CurrentCode() != kAdvSEPlay) return;
    // Stopping first means a new SEPlay cuts off the previous sound, even when the new file fails
    // to load.
    Stop();
    const std::u16string name = engine.GetSePlay();
    if (!name.empty()) sound.reset(gamelib::LoadSound(WideToUtf8(name), 3));
    if (sound) {
        // Without system data the volume is 255.
        gamelib::SetSoundVolume(sound, g_systemData ? g_systemData->SeVolumeForSound() : 255);
        gamelib::PlaySound(sound, gamelib::kPlayOnce, true);
    }
    engine.ConsumeRecord(kCursorSEPlay);
    engine.Advance();
}

}  // namespace halvenne
