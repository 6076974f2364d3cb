// The system menu's volume panel: a slider for the music and one for the sound effects, shown
// as 0..100 and stored as 0..255, with a preview piece of music when no game music plays.
#pragma once

#include "frame/AbsMenu.h"
#include "gamelib/UniqueHandle.h"
#include "ui/ConfigCaptionBox.h"
#include "ui/ObjVolumeBar.h"

namespace halvenne {

class MenuSystemVolume : public AbsMenu {
  public:
    // The sliders take ids firstId and firstId + 1 and post to owner (the system menu). Their
    // values come from the stored volumes.
    MenuSystemVolume(AbsControlWindow* owner, int firstId);
    ~MenuSystemVolume() override;

    // Whether the game's music plays now: then the music slider shows no hint; else the
    // preview piece is loaded (once) and offered.
    void Initialize() override;
    // Both sliders, writing the volumes every frame; the preview follows the music slider's
    // decide key and drag; the end of a drag or a decide on the effect slider gives every
    // cached effect the new volume and plays "data/se/ok.wav".
    void Update() override;
    void Draw() override;

    // The panel's box, opaque: the menu's dimming leaves it out.
    static constexpr ScreenRect kBox = {261, 135, 569, 522};
    // Stops the preview when it plays and releases it (the next Initialize loads it again).
    void ReleasePreview();
    // Renders the panels' shared frame again.
    void RestoreGraphics();

    // trunc(v / 255 x 100 + 0.5) and trunc(s x 255 / 100 + 0.5) within 0..255, in single
    // precision: a stored 200 shows as 78 and goes back as 199.
    static int ShownVolume(int stored);
    static int StoredVolume(int shown);

    static constexpr char kPreviewFile[] = "data/bgm/heartpop.ogg";

    gamelib::SharedScreen frame;
    bool gameMusicPlaying = false;
    gamelib::SoundHandle preview;
    bool previewLoaded = false;  // a load was made; a failed one stays and never sounds
    ConfigCaptionBox musicCaption;
    ObjVolumeBar musicSlider;
    ConfigCaptionBox effectCaption;
    ObjVolumeBar effectSlider;

  private:
    // The sound layer answers an unknown handle with -1, which counts as playing: a preview
    // that failed to load is never started.
    bool PreviewPlaying() const;
};

}  // namespace halvenne
