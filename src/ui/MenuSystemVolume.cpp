// The volume panel: volumes, the preview piece and the effects' new volume.
#include "ui/MenuSystemVolume.h"

#include <algorithm>

#include "frame/BgmPlayer.h"
#include "frame/Globals.h"
#include "frame/SoundEffectCache.h"
#include "frame/SystemData.h"
#include "gamelib/Graphics.h"
#include "gamelib/Sound.h"
#include "gamelib/System.h"
#include "ui/ConfigColours.h"
#include "ui/ConfigFrame.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

const char16_t kPlayHint[] = u"▶[Enter]or[Space]";
const char16_t kStopHint[] = u"■[Enter]or[Space]";

// Reads the given field of the stored values through a pointer to member; with no settings object
// every volume starts at 200.
int StoredOr(int SystemData::Values::*field) {
    return g_systemData ? g_systemData->values().*field : 200;
}

}  // namespace

// There is no clamp here: 255 shows as 100 and 0 as 0, while a stored value above 255 would show
// above 100.
int MenuSystemVolume::ShownVolume(int stored) {
    return static_cast<int>(static_cast<float>(stored) / 255.0f * 100.0f + 0.5f);
}

int MenuSystemVolume::StoredVolume(int shown) {
    // The clamp caps out-of-range input: a shown 100 gives 255, and 120 gives 306, which is cut to
    // 255.
    return std::clamp(static_cast<int>(static_cast<float>(shown) * 255.0f / 100.0f + 0.5f), 0, 255);
}

MenuSystemVolume::MenuSystemVolume(AbsControlWindow* owner, int firstId)
    : frame(ConfigFrame::Acquire()),
      musicCaption(271, 165, 410, 190, u"ＢＧＭ"),
      musicSlider(firstId, 299, 220, 0, 100, ShownVolume(StoredOr(&SystemData::Values::bgmVolume)),
                  true, owner),
      effectCaption(420, 165, 559, 190, u"効果音"),
      effectSlider(firstId + 1, 448, 220, 0, 100,
                   ShownVolume(StoredOr(&SystemData::Values::seVolume)), true, owner) {
    // Two columns in one row: the cursor moves left and right between the music and effect
    // sliders.
    cursorGrid.columns = 2;
    cursorGrid.rows = 1;
    cursorGrid.cells = {firstId, firstId + 1};
}

MenuSystemVolume::~MenuSystemVolume() {
    // Stops and frees the preview, so it does not keep sounding once the panel is gone.
    ReleasePreview();
}

bool MenuSystemVolume::PreviewPlaying() const {
    return gamelib::IsSoundPlaying(preview) != 0;
}

void MenuSystemVolume::ReleasePreview() {
    // When nothing was loaded, there is nothing to stop or free.
    if (!previewLoaded) return;
    // Only a reply of exactly 1 stops the sound; a handle that failed to load answers -1 and is
    // only reset.
    if (gamelib::IsSoundPlaying(preview) == 1) gamelib::StopSound(preview);
    preview.reset();
    // Clearing the flag lets the next Initialize load the piece again.
    previewLoaded = false;
}

void MenuSystemVolume::Initialize() {
    const gamelib::SoundRef music = g_bgmPlayer ? g_bgmPlayer->soundHandle() : gamelib::SoundRef();
    // While game music plays, gameMusicPlaying makes Update skip every preview step, so the
    // preview never plays over it.
    if (music && gamelib::IsSoundPlaying(music) == 1) {
        gameMusicPlaying = true;
        musicSlider.SetHint(u"");
        return;
    }
    gameMusicPlaying = false;
    if (!previewLoaded) {
        // Streamed like the game's music, so the panel holds no decoded piece.
        const int previousType = gamelib::GetSoundCreateType();
        gamelib::SetSoundCreateType(gamelib::kSoundTypeStream);
        preview.reset(gamelib::LoadSound(kPreviewFile, 3));
        // The flag is set even if the load failed, so a failed load is not tried again until
        // ReleasePreview.
        previewLoaded = true;
        gamelib::SetSoundCreateType(previousType);
    }
    musicSlider.SetHint(kPlayHint);
}

void MenuSystemVolume::Update() {
    musicSlider.Update();
    // The music volume is written before the preview's volume is set below, so the piece follows
    // the slider in the same frame; without settings the preview plays at 255.
    if (g_systemData) g_systemData->Modify().bgmVolume = StoredVolume(musicSlider.ShownValue());
    if (!gameMusicPlaying && previewLoaded) {
        gamelib::SetSoundVolume(preview, g_systemData ? g_systemData->values().bgmVolume : 255);
        // The decide key toggles the preview: stopping shows the play hint again, and starting
        // plays the piece once and shows the stop hint.
        if (musicSlider.keyDecided) {
            if (PreviewPlaying()) {
                musicSlider.SetHint(kPlayHint);
                gamelib::StopSound(preview);
            } else {
                musicSlider.SetHint(kStopHint);
                gamelib::PlaySound(preview, gamelib::kPlayOnce, true);
            }
        }
        // The piece sounds while the slider is dragged, so the player hears the volume change, and
        // it stops when the drag ends.
        if (musicSlider.dragReport == ObjVolumeBar::kDragBegan && !PreviewPlaying())
            gamelib::PlaySound(preview, gamelib::kPlayOnce, true);
        if (musicSlider.dragReport == ObjVolumeBar::kDragEnded && PreviewPlaying())
            gamelib::StopSound(preview);
        // A piece that played once to its end stops on its own; this puts the play hint back.
        if (!PreviewPlaying() && musicSlider.hintText != kPlayHint) musicSlider.SetHint(kPlayHint);
    }

    effectSlider.Update();
    // The effect volume is stored every frame, but the cached effects only take it on a decide or
    // at the end of a drag, and ok.wav then sounds at the new volume.
    if (g_systemData) g_systemData->Modify().seVolume = StoredVolume(effectSlider.ShownValue());
    if (effectSlider.keyDecided || effectSlider.dragReport == ObjVolumeBar::kDragEnded) {
        const int volume = g_systemData ? g_systemData->values().seVolume : 255;
        for (const auto& entry : SoundEffectCache::Instance().Entries())
            gamelib::SetSoundVolume(entry.sound, volume);
        PlayEffect(GetCachedSound("data/se/ok.wav"));
    }
}

void MenuSystemVolume::Draw() {
    // Each column's frame is drawn at its top-left corner; each slider is drawn before its
    // caption.
    ConfigFrame::DrawPanel(kBox, {{271, 145, 410, 512}, {420, 145, 559, 512}});
    ConfigFrame::Draw(frame, 271, 145);
    musicSlider.Draw();
    musicCaption.Draw();
    ConfigFrame::Draw(frame, 420, 145);
    effectSlider.Draw();
    effectCaption.Draw();
}

void MenuSystemVolume::RestoreGraphics() {
    ConfigFrame::Restore();
}

}  // namespace halvenne
