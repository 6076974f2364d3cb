// The girlfriend's looks: her first sight in a dream, and the menu that changes her parts.
#include "scenes/SceneDream.h"

#include <algorithm>
#include <utility>

#include "adv/DegreeSine.h"
#include "frame/CoupleData.h"
#include "frame/FontTable.h"
#include "frame/GirlfriendPicture.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/MouseCursorState.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SoundEffectCache.h"
#include "frame/SystemData.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"
#include "scenes/SceneArgs.h"
#include "script/ADVEngine.h"
#include "ui/MenuEvent.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

// One of her six parts: where it is kept, its sheet's last index, how the first look draws
// it, its button in the part menu and the records a change leaves.
struct LooksPart {
    int CoupleData::*field;
    int last;            // the sheet's frames are 0..last
    int firstLookRange;  // the first look is 1 + r(firstLookRange)
    int menuId;
    int event;
    const char16_t* label;
    int buttonY;
    int iconY;
    int differenceBit;
};

// In the order of the settings' seen-part masks: hair, body, nose, mouth, front hair, eye.
// The first look draws them in this order too.
const LooksPart kParts[6] = {
    {&CoupleData::hair, 7, 6, SceneDream::kHairId, kEventLooksPartFirst + 1, u"髪型が違うっ！！",
     319, 308, 0x01},
    {&CoupleData::body, 8, 3, SceneDream::kBodyId, kEventLooksPartFirst, u"体型が違うっ！！", 387,
     376, 0x02},
    {&CoupleData::nose, 7, 6, SceneDream::kNoseId, kEventLooksPartFirst + 4, u"鼻が違うっ！！", 115,
     104, 0x04},
    {&CoupleData::mouth, 6, 5, SceneDream::kMouthId, kEventLooksPartFirst + 5, u"口が違うっ！！",
     183, 172, 0x08},
    {&CoupleData::frontHair, 5, 4, SceneDream::kFrontHairId, kEventLooksPartFirst + 2,
     u"前髪が違うっ！！", 251, 240, 0x10},
    {&CoupleData::eye, 9, 8, SceneDream::kEyeId, kEventLooksPartFirst + 3, u"目が違うっ！！", 47,
     36, 0x20},
};

const LooksPart* PartOfMenuId(int menuId) {
    for (const LooksPart& p : kParts)
        if (p.menuId == menuId) return &p;
    return nullptr;
}

const LooksPart* PartOfEvent(int event) {
    for (const LooksPart& p : kParts)
        if (p.event == event) return &p;
    return nullptr;
}

constexpr int kAcceptX = 220, kAcceptY = 251, kNotHerY = 319;
constexpr int kMenuX = 429, kPhotoY = 455, kFinalAcceptY = 532;
constexpr int kPartCost = 2, kPhotoCost = 10;
// The bodies from this one on are the mini events: only a change in the menu gives one.
constexpr int kFirstMiniEventBody = 5;
constexpr int kIconX = 397, kPlateX = 397, kPlateY = 376;
constexpr int kDreamW = 520, kDreamH = 650;
constexpr int kPlateFontId = 14;
// A dream screen holds its picture this far in from its edges.
constexpr int kDreamMargin = 20;
// The blur: the half-size picture stands kPadBorder in from the edges of the pad it is blurred
// in, so at full size the blurred copy spreads twice as far beyond the sharp one; the Gaussian
// filter's pixel width and strength.
constexpr int kHalfScratch = 305;
constexpr int kPadBorder = 4;
constexpr int kPadW = kGirlfriendBodyWidth / 2 + 2 * kPadBorder;
constexpr int kPadH = kHalfScratch + 2 * kPadBorder;
constexpr int kBlurSpread = 2 * kPadBorder;
constexpr int kGaussWidth = 8, kGaussStrength = 610;
// The levels of the sharp picture and of its blurred copy: the combined picture, which the menu
// shows, is the sharpest; every other one is mostly blur.
constexpr int kCombinedSharp = 205, kCombinedBlur = 50;
constexpr int kDreamSharp = 5, kDreamBlur = 250;
// The work-screen point at which the view's point stands.
constexpr int kViewAnchorX = 400, kViewAnchorY = 305;
// The flare grows by kFlareGrowth x e an update up to its full scale, brightening by
// kFlareAlphaStep x e meanwhile and fading by kFlareAlphaStep once there; below kFlareGoneAlpha
// the first button comes.
constexpr float kFlareGrowth = 0.25f;
constexpr float kFlareFullScale = 20.0f;
constexpr int kFlareAlphaStep = 6;
constexpr int kFlareGoneAlpha = 50;
// A reveal waits this many updates, then fades her own look in by kRevealFadeStep an update.
constexpr int kRevealWait = 70;
constexpr int kRevealFadeStep = 4;
// In the part menu her combined picture fades in by kMenuFadeStep an update while the view
// moves kMenuViewStep x e to the left; the photo's button starts to fade in after kPhotoWait
// updates, once all four routes have been cleared.
constexpr int kMenuFadeStep = 10;
constexpr int kMenuViewStep = 5;
constexpr int kPhotoWait = 150;
constexpr int kFourRoutesBits = (1 << kSpecialRoute) - 1;

int HeartPoints() {
    return g_systemData ? g_systemData->values().heartPoints : 0;
}

// Heart points spent: never below 0, booked as the settings record books every change.
void SpendHeartPoints(int cost) {
    if (g_systemData)
        g_systemData->SetHeartPoints(std::max(g_systemData->values().heartPoints - cost, 0));
}

bool RouteCleared(int n) {
    return g_systemData && g_systemData->HasRouteBit(n);
}

std::u16string AcceptLabel() {
    return (g_coupleData ? g_coupleData->girlfriendName : std::u16string()) + u"ちゃん！！";
}

// The dream look of one picture: drawn sharp at level a under a blurred copy at level b, the
// blurred copy spread kBlurSpread pixels beyond it. The scratch screens are the caller's.
void RenderDream(gamelib::PictureRef picture, gamelib::ScreenRef target, int a, int b,
                 gamelib::ScreenRef half, gamelib::ScreenRef pad) {
    {
        OffscreenPainter painter(half);
        if (!painter.ok()) return;
    }
    gamelib::FilterHalfReduce(picture, half);
    {
        OffscreenPainter painter(pad);
        if (!painter.ok()) return;
        constexpr int w = kGirlfriendBodyWidth / 2, h = kHalfScratch;
        constexpr int b = kPadBorder;
        gamelib::DrawPicturePart(b, b, 0, 0, w, h, half, true);
        // Its first and last rows run on to the pad's edge, so the blur does not fade there.
        gamelib::DrawPicturePartStretch(b, 0, b + w, b, 0, 0, w, 1, half, true);
        gamelib::DrawPicturePartStretch(b, kPadH - b, b + w, kPadH, 0, h - 1, w, 1, half, true);
    }
    gamelib::FilterGauss(pad, kGaussWidth, kGaussStrength);
    OffscreenPainter painter(target, false);
    if (!painter.ok()) return;
    gamelib::SetBlend(gamelib::kBlendAlpha, a);
    gamelib::DrawPicture(kDreamMargin, kDreamMargin, picture, true);
    gamelib::SetBlend(gamelib::kBlendAlpha, b);
    constexpr int blurEdge = kDreamMargin - kBlurSpread;
    gamelib::DrawPictureStretch(blurEdge, blurEdge, kDreamW - blurEdge, kDreamH - blurEdge, pad,
                                true);
}

// The dream's colouring: a warmer, more saturated and softer-contrast picture.
void ColourDream(gamelib::ScreenRef screen) {
    gamelib::FilterHSB(screen, 0, 10, 60, 0);
    gamelib::FilterLevels(screen, 0, 220, 160, 30, 180);
}

// An off-screen that lives for one batch of rendering.
gamelib::ScreenHandle Scratch(int w, int h) {
    return gamelib::ScreenHandle(gamelib::CreateScreen(w, h, true));
}

// Clears an off-screen and draws into it; nothing for a screen that could not be made.
template <typename DrawInto>
void Redraw(gamelib::ScreenRef screen, DrawInto draw) {
    if (!screen) return;
    {
        OffscreenPainter painter(screen);  // cleared
    }
    draw(screen);
}

// The smallest rectangle that holds every pixel of a screen that is not fully transparent; false
// when there is none.
bool DrawnArea(gamelib::ScreenRef screen, int* x, int* y, int* w, int* h) {
    std::vector<gamelib::Pixel> px;
    int width = 0, height = 0;
    if (!gamelib::ReadPixels(screen, &px, &width, &height)) return false;
    int x1 = width, y1 = height, x2 = 0, y2 = 0;
    for (int row = 0; row < height; ++row) {
        const gamelib::Pixel* p = px.data() + size_t(row) * size_t(width);
        for (int col = 0; col < width; ++col) {
            if (p[col] == gamelib::Pixel{}) continue;
            x1 = std::min(x1, col), x2 = std::max(x2, col + 1);
            y1 = std::min(y1, row), y2 = std::max(y2, row + 1);
        }
    }
    if (x1 >= x2) return false;
    *x = x1, *y = y1, *w = x2 - x1, *h = y2 - y1;
    return true;
}

}  // namespace

SceneDream::SceneDream(std::unique_ptr<MenuADVバックログ> backlog, const ADVModes& modes)
    : AbsScene(kSceneDream),
      backlogWindow(std::move(backlog)),
      dateModes(modes),
      firstAcceptButton(0, kAcceptX, kAcceptY, AcceptLabel(), kEventOk, this),
      acceptButton(0, kAcceptX, kAcceptY, AcceptLabel(), kEventOk, this),
      notHerButton(1, kAcceptX, kNotHerY, u"違うっ！！", kEventLooksRetry, this,
                   HeartPoints() != 0),
      photoButton(kPhotoId, kMenuX, kPhotoY, kPhotoCost, u"写真の中の彼女と♥", kEventLooksPhoto,
                  this, HeartPoints() >= kPhotoCost),
      finalAcceptButton(kFinalAcceptId, kMenuX, kFinalAcceptY, AcceptLabel(), kEventOk, this),
      question(u"この選択をするとカップルデータがセーブできませんが",
               u"よろしいですか？（中断セーブは可能です）", u"", false) {
    background = GetCachedImage("data/img/system_bg.png");
    for (int id = 0; id < 6; ++id) {
        const LooksPart& p = *PartOfMenuId(id);
        partButtons[id] = std::make_unique<ObjDreamButton>(
            id, kMenuX, p.buttonY, kPartCost, p.label, p.event, this, HeartPoints() >= kPartCost);
        eventIcons.emplace_back(kIconX, p.iconY);
    }
    platePicture = GetCachedImage("data/img/eventicon.png");
    plateFont = GetFontHandle(kPlateFontId);
    plateWidth = gamelib::GetStringWidth(plateText, plateFont);
    okSound = GetCachedSound("data/se/ok.wav");
    miniEventSound = GetCachedSound("data/se/ok_event_mini.wav");
    photoSound = GetCachedSound("data/se/ok_event_photo.wav");

    SetGrid({0});
    if (LastDecideByKeys) cursor.Place(0, 0);
    if (ADVEngine* e = g_advEngine.get()) e->heroineStyle = true;
    dateModes.autoMode = false;
    dateModes.skipMode = false;
    if (CoupleData* c = g_coupleData.get()) {
        for (const LooksPart& p : kParts)
            if (c->*p.field == -1) c->*p.field = 1 + gamelib::Random(p.firstLookRange);
    }

    flarePicture.reset(gamelib::LoadPicture("data/img/flare.png"));
    bodyPicture = gamelib::Share(gamelib::ScreenHandle(
        gamelib::CreateScreen(kGirlfriendBodyWidth, kGirlfriendBodyHeight, true)));
    facePicture = gamelib::Share(gamelib::ScreenHandle(
        gamelib::CreateScreen(kGirlfriendFaceWidth, kGirlfriendFaceHeight, true)));
    dreamFrame.reset(gamelib::CreateScreen(kDreamW, kDreamH, true));
    DrawOwnLooks();
    RenderDreamScreens();
    // The rendering above takes long enough that the frame loop must not catch up on it.
    NoCatchUpCounter = 1;
}

SceneDream::~SceneDream() = default;

void SceneDream::SetGrid(std::initializer_list<int> ids) {
    cursorGrid.columns = 1;
    cursorGrid.rows = static_cast<int>(ids.size());
    cursorGrid.cells.assign(ids.begin(), ids.end());
}

void SceneDream::DrawOwnLooks() {
    const CoupleData c = g_coupleData ? *g_coupleData : CoupleData();
    Redraw(bodyPicture, [&](gamelib::ScreenRef s) { DrawGirlfriendBody(c.hair, c.body, s); });
    Redraw(facePicture, [&](gamelib::ScreenRef s) {
        DrawGirlfriendFace(c.nose, c.mouth, c.frontHair, c.eye, s);
    });
}

void SceneDream::RenderDreamScreens(bool ownLooksOnly) {
    const gamelib::ScreenHandle half = Scratch(kHalfScratch, kHalfScratch);
    const gamelib::ScreenHandle pad = Scratch(kPadW, kPadH);
    // Her body and face together, as one picture.
    const gamelib::ScreenHandle combined = Scratch(kGirlfriendBodyWidth, kGirlfriendBodyHeight);
    {
        OffscreenPainter painter(combined);
        if (painter.ok()) {
            gamelib::DrawPicture(0, 0, bodyPicture, true);
            gamelib::DrawPicture(0, 0, facePicture, true);
        }
    }
    // One dream screen to render: from which picture, how sharp (the combined picture is the
    // sharpest: it is what the menu shows), and whether it is cropped to what it holds (a face
    // fills the top of its screen only).
    struct Job {
        gamelib::PictureRef picture;
        DreamLayer* layer;
        bool sharp;
        bool crop;
    };
    std::vector<Job> batch;
    // The photo's look, for the layers that still show it.
    gamelib::ScreenHandle photoBody, photoFace;
    if (ownLooksOnly) {
        // After a change the body screen shows the whole of her too; it only fades out under
        // the combined one in the menu.
        if (OwnLayersShow()) batch.push_back({combined, &dreamBody, false, false});
        batch.push_back({combined, &dreamCombined, true, false});
    } else {
        if (OwnLayersShow()) {
            batch.push_back({bodyPicture, &dreamBody, false, false});
            batch.push_back({facePicture, &dreamFace, false, true});
        }
        batch.push_back({combined, &dreamCombined, true, false});
        if (PhotoBodyShows()) {
            photoBody = Scratch(kGirlfriendBodyWidth, kGirlfriendBodyHeight);
            Redraw(photoBody, [](gamelib::ScreenRef s) { DrawGirlfriendBody(0, 0, s); });
            batch.push_back({photoBody, &dreamPhotoBody, false, false});
        }
        if (PhotoFaceShows()) {
            photoFace = Scratch(kGirlfriendFaceWidth, kGirlfriendFaceHeight);
            Redraw(photoFace, [](gamelib::ScreenRef s) { DrawGirlfriendFace(0, 0, 0, 0, s); });
            batch.push_back({photoFace, &dreamPhotoFace, false, true});
        }
    }
    for (const Job& job : batch) {
        DreamLayer& layer = *job.layer;
        if (job.crop || !layer.screen) layer = DreamLayer{Scratch(kDreamW, kDreamH)};
        {
            OffscreenPainter painter(layer.screen);  // cleared
        }
        if (job.sharp)
            RenderDream(job.picture, layer.screen, kCombinedSharp, kCombinedBlur, half, pad);
        else
            RenderDream(job.picture, layer.screen, kDreamSharp, kDreamBlur, half, pad);
        ColourDream(layer.screen);
        if (job.crop) CropToDrawn(layer);
    }
    composedLayers.clear();
}

void SceneDream::CropToDrawn(DreamLayer& layer) {
    int x = 0, y = 0, w = 0, h = 0;
    if (!DrawnArea(layer.screen, &x, &y, &w, &h)) return;
    gamelib::ScreenHandle cropped = Scratch(w, h);
    {
        OffscreenPainter painter(cropped);
        if (!painter.ok()) return;
        // Over a cleared screen at full level, drawing copies.
        gamelib::DrawPicturePart(0, 0, x, y, w, h, layer.screen, true);
    }
    layer = DreamLayer{std::move(cropped), layer.x + x, layer.y + y};
}

void SceneDream::ReleaseWhatNoLongerShows() {
    if (state != kFlare) flarePicture.reset();
    if (!PhotoBodyShows()) dreamPhotoBody = DreamLayer();
    if (!PhotoFaceShows()) dreamPhotoFace = DreamLayer();
    if (!OwnLayersShow()) {
        dreamBody = DreamLayer();
        dreamFace = DreamLayer();
        // The combined picture is all that is left to show: nothing is blended any more.
        dreamFrame.reset();
        composedLayers.clear();
    }
}

void SceneDream::OnEnter() {
    if (!g_coupleData || !g_systemData) return;
    auto& seen = g_systemData->Modify().seenPartBits;
    for (int k = 0; k < 6; ++k) {
        const int index = (*g_coupleData).*kParts[k].field;
        if (index >= 0 && index <= kParts[k].last) seen[k] |= 1 << index;
    }
}

void SceneDream::RestoreGraphics() {
    if (!GraphicsResetPending) return;
    firstAcceptButton.RestoreGraphics();
    question.RestoreGraphics();
    DrawOwnLooks();
    RenderDreamScreens();
}

void SceneDream::TakeSceneEvent() {
    int code = 0;
    if (TakeEvent(&code) && code != kEventDecided) pendingEvent = code;
}

bool SceneDream::BodyRevealed() const {
    return ViewAt(kBodyShown) && bodyFade == 255;
}

bool SceneDream::FaceRevealed() const {
    return ViewAt(kFaceShown) && faceFade == 255;
}

NextScene SceneDream::Update() {
    NextScene next = questionOpen ? UpdateQuestion() : UpdateScene();
    ReleaseWhatNoLongerShows();
    return next;
}

NextScene SceneDream::UpdateQuestion() {
    question.Update();
    const int result = question.GetResult();
    if (result == kEventYes) return TakePhotoLook();
    if (result == kEventNo) {
        question.Initialize();
        questionOpen = false;
    }
    return NextScene::Stay();
}

void SceneDream::StepSine() {
    sineIndex = std::clamp(sineIndex + 1, kSineFrom, kSineTo);
}

void SceneDream::StepReveal(int& fade, float e, const Reveal& reveal) {
    revealDelay = std::min(revealDelay + 1, kRevealWait);
    if (revealDelay == kRevealWait) fade = std::min(fade + kRevealFadeStep, 255);
    viewY = std::max(viewY - int(reveal.yStep * e), reveal.rest.y);
    viewScale = std::max(viewScale - e / reveal.scaleDivisor, reveal.rest.scale);
    StepSine();
}

void SceneDream::EnterState(int next, View view) {
    viewX = kViewX;
    viewY = view.y;
    viewScale = view.scale;
    sineIndex = kSineFrom;
    pendingEvent = 0;
    state = next;
}

NextScene SceneDream::UpdateScene() {
    HoveredButtonId = -1;
    UpdateMouseIdle();
    cursor.Update();
    const float e = DegreeSine(sineIndex);
    switch (state) {
        case kFlare:
            flareScale = std::min(flareScale + kFlareGrowth * e, kFlareFullScale);
            if (flareScale < kFlareFullScale)
                flareAlpha = std::min(flareAlpha + int(kFlareAlphaStep * e), 255);
            else
                flareAlpha = std::max(flareAlpha - kFlareAlphaStep, 0);
            StepSine();
            if (flareAlpha < kFlareGoneAlpha && flareScale == kFlareFullScale) {
                sineIndex = kSineFrom;
                state = kFirstButton;
            }
            break;
        case kFirstButton:
            firstAcceptButton.Update();
            TakeSceneEvent();
            if (pendingEvent == kEventOk && firstAcceptButton.finished) {
                firstAcceptButton.Rearm();
                EnterState(kBodyReveal, kFirstSight);
            }
            break;
        case kBodyReveal:
            StepReveal(bodyFade, e, kBodyRevealMotion);
            if (!BodyRevealed()) break;
            firstAcceptButton.Update();
            TakeSceneEvent();
            if (pendingEvent == kEventOk && firstAcceptButton.finished) {
                firstAcceptButton.Rearm();
                revealDelay = 0;
                EnterState(kFaceReveal, kBodyShown);
                // "違うっ！！" only joins the grid when it is shown and can be pressed.
                if (HeartPoints() != 0 && RouteCleared(kFirstRoute)) SetGrid({0, 1});
            }
            break;
        case kFaceReveal:
            StepReveal(faceFade, e, kFaceRevealMotion);
            if (!FaceRevealed()) break;
            acceptButton.Update();
            if (RouteCleared(kFirstRoute)) notHerButton.Update();
            TakeSceneEvent();
            if (pendingEvent == kEventOk && acceptButton.finished) return AcceptHer();
            if (pendingEvent == kEventLooksRetry && notHerButton.finished) {
                EnterState(kPartMenu, kFaceShown);
                SetGrid({0, 1, 2, 3, 4, 5, kFinalAcceptId});
                if (LastDecideByKeys) cursor.Place(0, 0);
            }
            break;
        default:
            return UpdatePartMenu();
    }
    return NextScene::Stay();
}

NextScene SceneDream::UpdatePartMenu() {
    const float e = DegreeSine(sineIndex);
    if (g_advEngine) g_advEngine->showHeartGauge = true;
    menuFade = std::min(menuFade + kMenuFadeStep, 255);
    viewX = std::min(viewX + int(kMenuViewStep * e), kMenuViewX);
    StepSine();
    heartGauge.Update();

    if (HeartPoints() < kPartCost && GridSize() > 1) {
        for (auto& b : partButtons) b->Disable();
        photoButton.Disable();
        SetGrid({kFinalAcceptId});
    } else if (HeartPoints() < kPhotoCost && GridSize() > 7) {
        photoButton.Disable();
        SetGrid({0, 1, 2, 3, 4, 5, kFinalAcceptId});
    }
    for (auto& b : partButtons) b->Update();
    if (photoDelay >= kPhotoWait) {
        photoFade = std::min(photoFade + 1, 255);
        if (!photoButtonScreen) {
            // Only as large as what the button can cover on the work screen.
            const ScreenRect reach = photoButton.Reach();
            photoButtonOrigin = {std::max(reach.left, 0), std::max(reach.top, 0)};
            const int right = std::min(reach.right, gamelib::kWorkScreenWidth);
            const int bottom = std::min(reach.bottom, gamelib::kWorkScreenHeight);
            photoButtonScreen.reset(gamelib::CreateScreen(right - photoButtonOrigin.x,
                                                          bottom - photoButtonOrigin.y, true));
        }
        if (HeartPoints() < kPhotoCost && GridSize() > 7) {
            SetGrid({0, 1, 2, 3, 4, 5, kFinalAcceptId});
        } else if (HeartPoints() >= kPhotoCost && photoFade >= 255 && GridSize() == 7) {
            SetGrid({0, 1, 2, 3, 4, 5, kPhotoId, kFinalAcceptId});
        }
        if (photoFade >= 255) photoButton.Update();
        if (photoButton.enabled && HeartPoints() < kPhotoCost) photoButton.Disable();
    }
    // The photo's look appears only once every route has been cleared.
    if (g_systemData &&
        (g_systemData->values().routeClearBits & kFourRoutesBits) == kFourRoutesBits)
        photoDelay = std::min(photoDelay + 1, kPhotoWait);
    finalAcceptButton.Update();
    TakeSceneEvent();

    if (const LooksPart* p = PartOfEvent(pendingEvent)) {
        ObjDreamButton& button = *partButtons[p->menuId];
        if (button.finished) {
            SpendHeartPoints(kPartCost);
            ApplyDifference(pendingEvent);
            // A second change of the same part waits for its own glow again.
            button.Rearm();
            pendingEvent = 0;
            if (HeartPoints() < kPartCost && LastDecideByKeys) cursor.Place(0, 0);
        }
    }
    if (pendingEvent == kEventLooksPhoto && photoButton.finished) {
        photoButton.Rearm();
        question.Initialize();
        questionOpen = true;
        pendingEvent = 0;
    }
    if (pendingEvent == kEventOk && finalAcceptButton.finished) return AcceptHer();
    return NextScene::Stay();
}

void SceneDream::ApplyDifference(int event) {
    CoupleData* c = g_coupleData.get();
    if (!c) return;
    const bool unlocked = g_systemData && g_systemData->values().photoLooksUnlocked;
    if (const LooksPart* p = PartOfEvent(event)) {
        int& index = c->*p->field;
        int next;
        do {
            next = unlocked ? gamelib::Random(p->last) : 1 + gamelib::Random(p->last - 1);
        } while (next == index);
        index = next;
        if (g_systemData) {
            SystemData::Values& record = g_systemData->Modify();
            record.seenPartBits[p - kParts] |= 1 << next;
            record.dreamDifferenceBits |= p->differenceBit;
        }
        const bool miniEvent = p->field == &CoupleData::body && next >= kFirstMiniEventBody;
        PlayEffect(next == 0 ? photoSound : miniEvent ? miniEventSound : okSound);
    } else if (event == kEventLooksPhoto) {
        PlayEffect(okSound);
        for (const LooksPart& part : kParts) c->*part.field = 0;
    } else {
        return;
    }
    // Only her own pictures change; the photo's stay as they are.
    DrawOwnLooks();
    RenderDreamScreens(true);
    NoCatchUpCounter = 1;
}

NextScene SceneDream::Leave() {
    const CoupleData c = g_coupleData ? *g_coupleData : CoupleData();
    // Her pictures go on with the date: the registry keeps them for its scene.
    RegisterNamedScreen(kHerBodyKey, bodyPicture, NamedScreenLife::Kept);
    RegisterNamedScreen(kHerFaceKey, facePicture, NamedScreenLife::Kept);
    // The photo's face with her own front hair: what the date's PS mode shows.
    RegisterNamedScreen(kHerPhotoFaceKey,
                        gamelib::Share(ComposeGirlfriendFace(0, 0, c.frontHair, 0)),
                        NamedScreenLife::Kept);
    SceneArgs date;
    date.backlog = std::move(backlogWindow);
    date.modes = dateModes;
    return NextScene::SwitchTo(kSceneADV, std::move(date));
}

NextScene SceneDream::AcceptHer() {
    if (ADVEngine* e = g_advEngine.get()) {
        e->heroineStyle = false;
        e->dreamDone = true;
        if (state == kPartMenu) e->showHeartGauge = false;
    }
    return Leave();
}

NextScene SceneDream::TakePhotoLook() {
    SpendHeartPoints(kPhotoCost);
    ApplyDifference(kEventLooksPhoto);
    if (ADVEngine* e = g_advEngine.get()) {
        e->showHeartGauge = false;
        e->heroineStyle = false;
        // The special route.
        e->counters[kCounterDA] = kSpecialRoute;
    }
    if (g_systemData) {
        for (int& bits : g_systemData->Modify().seenPartBits) bits |= 1;
    }
    return Leave();
}

void SceneDream::Draw() {
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    gamelib::DrawPicture(0, 0, background, true);
    gamelib::SetBlend(gamelib::kBlendAlpha, 25);
    gamelib::DrawBox(0, 0, 800, 610, gamelib::MakeColor(0, 0, 0), true);
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    if (state == kFlare) {
        const bool full = flareScale == kFlareFullScale;
        gamelib::SetBlend(gamelib::kBlendAlpha, full ? 0 : 255 - flareAlpha);
        gamelib::DrawBox(0, 0, 800, 600, gamelib::MakeColor(0, 0, 0), true);
        const float x = flareScale * 400;
        gamelib::SetBlend(gamelib::kBlendAlpha, std::max(flareAlpha - flareAlpha / 4, 0));
        gamelib::DrawPictureStretchF(-x, -100 - x, 800 + x, 700 + x, flarePicture, true);
        gamelib::SetBlend(gamelib::kBlendAlpha, full ? 255 : std::max(flareAlpha, 0));
    }
    DrawGirlfriend();

    switch (state) {
        case kFirstButton:
            firstAcceptButton.Draw();
            break;
        case kBodyReveal:
            if (BodyRevealed()) firstAcceptButton.Draw();
            break;
        case kFaceReveal:
            if (FaceRevealed()) {
                acceptButton.Draw();
                if (RouteCleared(kFirstRoute)) notHerButton.Draw();
            }
            break;
        case kPartMenu: {
            heartGauge.Draw();
            for (auto& b : partButtons) b->Draw();
            if (photoFade > 0) {
                // The button fades in as one picture, so its own layers do not show through.
                {
                    OffscreenPainter painter(photoButtonScreen);
                    if (painter.ok()) photoButton.DrawWithOrigin(photoButtonOrigin);
                }
                gamelib::BlendGuard fade(gamelib::kBlendAlpha, photoFade);
                gamelib::DrawPicture(photoButtonOrigin.x, photoButtonOrigin.y, photoButtonScreen,
                                     true);
            }
            finalAcceptButton.Draw();
            if (const CoupleData* c = g_coupleData.get()) {
                for (const LooksPart& p : kParts)
                    if (c->*p.field == 0) eventIcons[p.menuId].Draw();
                if (c->body >= kFirstMiniEventBody) {
                    gamelib::BlendGuard plain(gamelib::kBlendAlpha, 255);
                    gamelib::DrawPicturePart(kPlateX, kPlateY, 0, 0, 119, 45, platePicture, true);
                    gamelib::DrawString(kPlateX + 40 + (69 - plateWidth) / 2, kPlateY + 5,
                                        plateText, gamelib::MakeColor(255, 255, 164), plateFont);
                }
            }
            break;
        }
        default:
            break;
    }
    if (questionOpen) question.Draw();
    DrawMouseCursor();
}

void SceneDream::DrawGirlfriend() {
    gamelib::BlendGuard blend;
    int level = 255;
    gamelib::GetBlend(nullptr, &level);
    // Only the visible layers.
    std::vector<ShownLayer> layers;
    const auto add = [&](const DreamLayer& layer, int alpha) {
        if (alpha > 0 && layer.screen) layers.push_back({layer.screen, layer.x, layer.y, alpha});
    };
    if (state == kPartMenu) {
        add(dreamCombined, menuFade);
        add(dreamBody, 255 - menuFade);
        add(dreamFace, 255 - menuFade);
    } else {
        add(dreamBody, std::min(level, bodyFade));
        add(dreamPhotoBody, std::min(level, 255 - bodyFade));
        add(dreamFace, std::min(level, faceFade));
        add(dreamPhotoFace, std::min(level, 255 - faceFade));
    }
    const float s = viewScale;
    const float x1 = kViewAnchorX - (viewX + kDreamMargin) * s;
    const float y1 = kViewAnchorY - (viewY + kDreamMargin) * s;
    // A dream screen at (x, y) of the dream, stretched as the view says.
    const auto draw = [&](gamelib::PictureRef screen, int x, int y, int alpha) {
        int w = 0, h = 0;
        if (!gamelib::GetPictureSize(screen, &w, &h)) return;
        gamelib::SetBlend(gamelib::kBlendAlpha, alpha);
        gamelib::DrawPictureStretchF(x1 + float(x) * s, y1 + float(y) * s, x1 + float(x + w) * s,
                                     y1 + float(y + h) * s, screen, true);
    };
    if (layers.size() > 1 && dreamFrame) {
        // Blending the layers unscaled first and stretching them once gives the same picture
        // for a fraction of the work; the blend is kept while the levels stay.
        if (layers != composedLayers) {
            OffscreenPainter painter(dreamFrame);
            for (const ShownLayer& layer : layers) {
                gamelib::SetBlend(gamelib::kBlendAlpha, layer.alpha);
                gamelib::DrawPicture(layer.x, layer.y, layer.screen, true);
            }
            composedLayers = layers;
        }
        draw(dreamFrame, 0, 0, 255);
    } else {
        for (const ShownLayer& layer : layers) draw(layer.screen, layer.x, layer.y, layer.alpha);
    }
}

}  // namespace halvenne
