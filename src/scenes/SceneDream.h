// The scene in which the player first sees the girlfriend's looks, as in a dream, and either
// accepts her or pays heart points to change them.
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "adv/MenuADVバックログ.h"
#include "adv/PartsHeartGauge.h"
#include "frame/AbsScene.h"
#include "gamelib/UniqueHandle.h"
#include "scenes/DreamEventIcon.h"
#include "ui/ADVModes.h"
#include "ui/MenuDialogYesNo.h"
#include "ui/ObjDreamButton.h"

namespace halvenne {

// Opens with a flare, then zooms out over her picture while her body and then her face
// cross-fade from the look of the girl in the photo to her own. The player accepts her, or
// (once the first route is cleared) opens a menu that changes one part at a time for 2 heart
// points or, once every route is cleared, gives her the photo's look for 10. The script's
// engine, the couple and the settings record must exist while the scene lives. Leaving always
// returns to the date with the backlog it was given, her pictures registered for it.
class SceneDream : public AbsScene {
  public:
    // Gives her unset parts a random first look (never the photo's index 0, nor the bodies
    // 5 to 8) and renders every picture the scene shows. The date's modes come back to it with
    // auto and skip stopped.
    explicit SceneDream(std::unique_ptr<MenuADVバックログ> backlog,
                        const ADVModes& modes = ADVModes());
    ~SceneDream() override;

    NextScene Update() override;
    void Draw() override;
    // Books her parts as seen.
    void OnEnter() override;
    void RestoreGraphics() override;

    // Her dream pictures where the view puts them, each at its share of the cross-fade.
    void DrawGirlfriend();
    // A part event (kEventLooksPartFirst..Last): a new look for that part, different from the
    // one she has, booked in the records, with the sound of what it turned out to be. The photo
    // event (kEventLooksPhoto): the photo's look for every part. Her pictures are rendered again
    // either way.
    void ApplyDifference(int event);

    // Scene states.
    enum State { kFlare = 0, kFirstButton = 1, kBodyReveal = 2, kFaceReveal = 3, kPartMenu = 4 };

    // The view: the point of a dream screen (in its pixels, less its margin) that stands at a
    // fixed point of the work screen, given by its height and the magnification. It stands
    // kViewX across until the part menu moves her to the left, up to kMenuViewX.
    struct View {
        int y;
        float scale;
    };
    static constexpr int kViewX = 240;
    static constexpr int kMenuViewX = 370;
    // Where the view rests: at first sight (close over her face), once her body has been
    // revealed, and once her face has.
    static constexpr View kFirstSight{470, 2.2f};
    static constexpr View kBodyShown{360, 1.9f};
    static constexpr View kFaceShown{310, 1.3f};
    // How a reveal moves the view each update at the sine's value e: down by yStep x e and
    // smaller by e / scaleDivisor, until it rests.
    struct Reveal {
        int yStep;
        float scaleDivisor;
        View rest;
    };
    static constexpr Reveal kBodyRevealMotion{5, 100.0f, kBodyShown};
    static constexpr Reveal kFaceRevealMotion{2, 80.0f, kFaceShown};
    // The degrees through which the easing sine runs.
    static constexpr int kSineFrom = 20;
    static constexpr int kSineTo = 160;
    // Ids of the part menu's buttons (the grid of the menu holds these).
    enum MenuId {
        kEyeId = 0,
        kNoseId,
        kMouthId,
        kFrontHairId,
        kHairId,
        kBodyId,
        kPhotoId,
        kFinalAcceptId
    };

    std::unique_ptr<MenuADVバックログ> backlogWindow;
    ADVModes dateModes;
    gamelib::SharedPicture background;
    // Her own pictures, shared with the registry once she is accepted.
    gamelib::SharedScreen bodyPicture;  // 480x610
    gamelib::SharedScreen facePicture;  // 480x311
    // A dream screen: a picture drawn as in a dream, 520x650 or cropped to what it holds, which
    // goes into the dream frame at (x, y). Each is kept only while it can still be seen: the
    // photo's layers until her own have faded in over them, her body and face until the
    // combined picture has faded in over them in the menu.
    struct DreamLayer {
        gamelib::ScreenHandle screen;
        int x = 0;
        int y = 0;
    };
    DreamLayer dreamBody;
    DreamLayer dreamFace;
    DreamLayer dreamPhotoBody;
    DreamLayer dreamPhotoFace;
    DreamLayer dreamCombined;
    // One dream layer as the frame blends it.
    struct ShownLayer {
        gamelib::ScreenRef screen;
        int x, y;
        int alpha;
        bool operator==(const ShownLayer& o) const {
            return screen == o.screen && x == o.x && y == o.y && alpha == o.alpha;
        }
    };
    // The visible dream layers blended together, as last blended from composedLayers; kept
    // while more than one layer can show.
    gamelib::ScreenHandle dreamFrame;
    std::vector<ShownLayer> composedLayers;
    gamelib::PictureHandle flarePicture;  // while the flare shows
    // The photo button, faded in as one picture: a screen as large as what the button can
    // cover, its glow included, standing at photoButtonOrigin of the work screen; made when the
    // button starts to fade in (once every route has been cleared).
    gamelib::ScreenHandle photoButtonScreen;
    ScreenPoint photoButtonOrigin;

    ObjDreamButton firstAcceptButton;
    ObjDreamButton acceptButton;
    ObjDreamButton notHerButton;
    std::array<std::unique_ptr<ObjDreamButton>, 6> partButtons;  // by menu id 0..5
    ObjDreamButton photoButton;
    ObjDreamButton finalAcceptButton;
    PartsHeartGauge heartGauge;
    gamelib::SharedPicture platePicture;
    gamelib::SharedFont plateFont;
    std::u16string plateText = u"ミニイベント";
    int plateWidth = 0;
    std::vector<DreamEventIcon> eventIcons;  // by menu id 0..5
    gamelib::SharedSound okSound;
    gamelib::SharedSound miniEventSound;
    gamelib::SharedSound photoSound;
    MenuDialogYesNo question;

    int state = kFlare;
    int pendingEvent = 0;
    int viewX = kViewX;
    int viewY = kFirstSight.y;
    float viewScale = kFirstSight.scale;
    int sineIndex = kSineFrom;
    int revealDelay = 0;
    int bodyFade = 0;
    int faceFade = 0;
    int flareAlpha = 0;
    float flareScale = 1.0f;
    int menuFade = 0;
    int photoDelay = 0;
    int photoFade = 0;
    bool questionOpen = false;

  private:
    NextScene UpdateScene();
    NextScene UpdateQuestion();
    NextScene UpdatePartMenu();
    // One step of the eased sine that drives the view, kept within kSineFrom..kSineTo degrees.
    void StepSine();
    // One update of a reveal at the sine's value e: after a wait the fade rises, while the view
    // moves as the reveal says.
    void StepReveal(int& fade, float e, const Reveal& reveal);
    // Moves on to the next state from the view at kViewX across, with the sine started again
    // and the taken event spent.
    void EnterState(int next, View view);
    // Whether the view rests there.
    bool ViewAt(View view) const { return viewScale == view.scale && viewY == view.y; }
    // Pops one event and keeps it when it is not 0.
    void TakeSceneEvent();
    // The grid as one column of these ids.
    void SetGrid(std::initializer_list<int> ids);
    int GridSize() const { return static_cast<int>(cursorGrid.cells.size()); }
    // Whether a reveal has reached its resting view.
    bool BodyRevealed() const;
    bool FaceRevealed() const;
    // Her body and face drawn from the current parts.
    void DrawOwnLooks();
    // The dream screens from her pictures, with their colour filters: all that can still be
    // seen, or after a change only those that show her as she is now.
    void RenderDreamScreens(bool ownLooksOnly = false);
    // Whether a layer can still be seen: the fades only ever grow.
    bool PhotoBodyShows() const { return state != kPartMenu && bodyFade < 255; }
    bool PhotoFaceShows() const { return state != kPartMenu && faceFade < 255; }
    bool OwnLayersShow() const { return menuFade < 255; }
    // Lets go of the pictures and screens that can no longer be seen.
    void ReleaseWhatNoLongerShows();
    // Keeps only the part of a layer's screen that is not fully transparent.
    static void CropToDrawn(DreamLayer& layer);
    // Registers her pictures for the date and leaves for it.
    NextScene Leave();
    NextScene AcceptHer();
    NextScene TakePhotoLook();
};

}  // namespace halvenne
