// The game's main loop: library set-up and start-up errors, the active and inactive steps, drawing
// and shutdown.
#include "frame/MainLoopGame.h"

#include <algorithm>
#include <cstdio>

#include "archive/ArchiveFileAccess.h"
#include "frame/AbsObjButton.h"
#include "frame/BackgroundScreenCache.h"
#include "frame/BgmPlayer.h"
#include "frame/FontTable.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseState.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/PadState.h"
#include "frame/SceneChangeRelease.h"
#include "frame/SoundEffectCache.h"
#include "frame/SystemData.h"
#include "frame/TextRoutines.h"
#include "frame/TextInputState.h"
#include "frame/WindowModes.h"
#include "gamelib/Graphics.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"
#include "platform/HeapTrim.h"
#include "platform/InputMethod.h"

namespace halvenne {
namespace {

// The window opens at a mode's size, where it stays until the system menu changes it; false
// when the mode does not fit the desktop or the window cannot take it.
bool OpenInWindowMode(int mode) {
    if (!WindowModeFits(mode)) return false;
    int w = 0, h = 0;
    WindowModeSize(mode, &w, &h);
    return gamelib::ChangeWindow(w, h, mode != 2);
}

// Records a window mode as the player's choice, to be saved.
void StoreWindowMode(int mode) {
    if (!g_systemData) return;
    SystemData::Values& settings = g_systemData->Modify();
    settings.windowMode = mode;
    settings.savedWindowMode = mode;
}

}  // namespace

std::u16string StartupErrorText(int startupError, int libraryError) {
    if (startupError == kStartupScriptFailed || startupError == kStartupFontFailed)
        return u"データファイルにアクセスできませんでした。";
    if (startupError != kStartupLibraryFailed) return u"";
    switch (libraryError) {
        case gamelib::kErrColorDepth24:
            return u"24bitカラーモードのPCでは起動できません。";
        case gamelib::kErrWindowCreate:
        case gamelib::kErrLoaderThread:
        case gamelib::kErrGraphicsObject:
        case gamelib::kErrGraphicsInit:
        case gamelib::kErrScreenMode:
            return u"お使いのPC環境では起動できません。";
        default:
            return u"";
    }
}

MainLoopGame::MainLoopGame() = default;

MainLoopGame::~MainLoopGame() {
    // A game whose loop never ran (a failed start, a test that only started it) leaves no
    // start-up picture in the cache for a later run in the same process.
    ImageCache::Main().Clear();
}

void MainLoopGame::SetScene(std::unique_ptr<AbsScene> scene) {
    scene_ = std::move(scene);
}

void MainLoopGame::SetSceneBuilder(SceneBuilder builder) {
    sceneBuilder_ = std::move(builder);
}

void MainLoopGame::SetCloseHandler(std::unique_ptr<AbsProcessWindowUserClose> handler) {
    closeHandler_ = std::move(handler);
}

bool MainLoopGame::Init() {
    // What a scene frees goes back to the system: large blocks at once, the rest of the heap at
    // each scene change.
    platform::KeepLargeBlocksApart();
    gamelib::SetWindowed(true);
    if (windowWidth_ != 0 && windowHeight_ != 0)
        gamelib::SetWindowSize(std::min(gamelib::kWorkScreenWidth, std::max(0, windowWidth_)),
                               std::min(gamelib::kWorkScreenHeight, std::max(0, windowHeight_)));
    gamelib::SetWindowTitle(title_);
    // Pictures, sounds and music may come from archives named after their folders.
    archive::SetArchiveExtension(WideToUtf8(archiveExtension_));
    archive::SetUseArchives(true);

    // The start-up picture is read and decoded on a thread of its own while the library opens
    // the window, and made a picture of here once both are done.
    if (!startupPicture_.empty()) ImageCache::Main().DecodeAhead(startupPicture_);
    if (gamelib::Start() == -1) {
        startupError_ = kStartupLibraryFailed;
        return false;
    }

    // The start-up picture fills the back buffer until the first scene draws; the game does
    // not check that it exists. It is the first scene's background too: the picture cache
    // keeps it for that scene, and lets it go at the first scene change that finds it unheld.
    if (!startupPicture_.empty()) {
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
        const gamelib::SharedPicture picture = GetCachedImage(startupPicture_);
        if (picture) gamelib::DrawPicture(0, 0, picture, true);
    }

    // Glyphs are always drawn as premultiplied coverage, and every text names its font, so
    // there is no glyph-cache format or default font size to set.
    gamelib::SetSampling(gamelib::kSampleBilinear);
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
    gamelib::SetSystemCursorVisible(false);

    CreateGameGlobals();
    CreateInputStates();

    // A quit signal that stopped the load is no failure: the loop ends at its first round,
    // through its shutdown save, and no box shows.
    if (!LoadScriptAtStart() && !gamelib::QuitSignalArrived()) {
        startupError_ = kStartupScriptFailed;
        return false;
    }
    // Nothing can end the start any more but a desktop that never shows the window (the library
    // has said so on stderr, and a box would not show either; nothing is saved): the window
    // opens and shows the start-up picture while the first scene and the close question are
    // made.
    if (!OpenWindow()) {
        startupError_ = kStartupSilent;
        return false;
    }
    return true;
}

bool MainLoopGame::OpenWindow() {
    if (windowWidth_ != 0 && windowHeight_ != 0) {
        const int mode = g_systemData ? g_systemData->values().windowMode : 1;
        drawingMode_ = mode;
        if (mode >= 0 && mode <= 3) {
            // On a desktop too small for the chosen window, the window opens in the largest
            // that fits; the choice stays, for a larger desktop. Only the large window gives
            // way to the normal size for good: it cannot even be chosen here.
            const bool choosable = WindowModeFits(mode);
            const int shown = WindowModeWithinDesktop(mode);
            if (OpenInWindowMode(shown)) {
                drawingMode_ = shown;
                if (!choosable) StoreWindowMode(SystemData::kWindow800);
                if (g_systemData) g_systemData->UseWindowMode(shown);
            } else {
                // The window cannot take that size: open at the normal size and remember that
                // choice.
                StoreWindowMode(SystemData::kWindow800);
                drawingMode_ = 1;
                OpenInWindowMode(drawingMode_);
            }
        }
    }
    // The window shows what the back buffer holds (the start-up picture) as soon as it is
    // mapped.
    if (windowShown_) return true;
    windowShown_ = true;
    return gamelib::ShowWindow();
}

void MainLoopGame::ShowStartupError() {
    std::u16string text = StartupErrorText(startupError_, gamelib::LastError());
    if (!text.empty()) {
        gamelib::ShowErrorBox(u"起動エラー", text);
        return;
    }
    if (startupError_ == kStartupLibraryFailed)
        std::fprintf(stderr, "halvenne: the game library did not start (error 0x%08x)\n",
                     unsigned(gamelib::LastError()));
}

float MainLoopGame::GetFps() {
    if (!g_systemData) return gamelib::kUpdatesPerSecond;
    return std::max(1.0f, g_systemData->fps);
}

void MainLoopGame::Start() {
    // Shown already where Init ran (the loop may also run without it); the stored mode holds
    // either way.
    OpenWindow();
    // The work screen the first frame draws into, a loop step after the start.
    workScreen_.reset(
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false));
    gamelib::SetDrawTarget(workScreen_);
    ReattachFallbackFonts();

    // A test may have set an input method of its own before the start.
    if (g_textInputState && !g_textInputState->source)
        g_textInputState->source = platform::OpenInputMethod();

    if (scene_) {
        scene_->Initialize();
        scene_->OnEnter();
    }
}

void MainLoopGame::Terminate() {
    closeHandler_.reset();
    // The scene goes without OnLeave: the game is over.
    scene_.reset();
    prepared_.reset();
    if (g_textInputState) {
        g_textInputState->StopTyping();
        g_textInputState->source.reset();
    }
}

void MainLoopGame::Release() {
    SaveGameGlobals();
    ReleaseGameGlobals();
    // What the caches hold belongs to this run of the game: a later run in the same process
    // (the tests start many, from other folders) must load its own files, missing ones too.
    ImageCache::Main().Clear();
    ImageCache::Alt().Clear();
    SoundEffectCache::Instance().Clear();
    BackgroundScreenCache::Instance().Clear();
    NamedScreenRegistry::Instance().Clear();
}

void MainLoopGame::PollInput() {
    if (g_mouseState) g_mouseState->Update();
    if (g_keyHoldTable) g_keyHoldTable->Update();
    if (g_padState) g_padState->Update();
}

int MainLoopGame::Update() {
    if (g_bgmPlayer) g_bgmPlayer->Update();
    // The input method goes first: a key it takes is no game key.
    if (g_textInputState) g_textInputState->Update();
    PollInput();

    if (CloseAnswered()) return kUpdateLeave;

    if (!scene_) return kUpdateAbort;

    NextScene next = scene_->Update();
    drawFlag_ = true;
    // The new scene is built while the old one lives, so whatever the old scene hands over
    // is alive while it is taken over.
    if (next.stays()) {
        if (next.builds()) prepared_ = BuildScene(next);
    } else {
        std::unique_ptr<AbsScene> incoming;
        if (next.builds())
            incoming = BuildScene(next);
        else if (next.switches())
            incoming = std::move(prepared_);
        if (!incoming) {
            LeaveScene();
            return kUpdateLeave;
        }
        // The switching frame is not drawn.
        drawFlag_ = false;
        LeaveScene();
        scene_ = std::move(incoming);
        // A press animation dies with its scene's button: one started in the old scene's last
        // updates (a press during a fade-out) would otherwise hold every button of the new one.
        LockedButtonId = -1;
        scene_->OnEnter();
        // Only now does the new scene hold all it took over from the old one.
        ReleaseWhatNoSceneHolds();
    }

    switch (NoCatchUpCounter) {
        case 1:
            NoCatchUpCounter = 2;
            return kUpdateStopCatchUp;
        case 2:
            NoCatchUpCounter = 3;
            return kUpdateStopCatchUp;
        case 3:
            NoCatchUpCounter = 0;
            return kUpdateStopCatchUp;
        default:
            return kUpdateContinue;
    }
}

std::unique_ptr<AbsScene> MainLoopGame::BuildScene(const NextScene& next) {
    if (!sceneBuilder_) return nullptr;
    return sceneBuilder_(next.scene(), next.args());
}

void MainLoopGame::LeaveScene() {
    scene_->OnLeave();
    scene_.reset();
    prepared_.reset();
}

void MainLoopGame::AfterUpdate() {
    if (scene_) scene_->AfterUpdate();
    // A size chosen in the system menu shows from the next draw.
    if (g_systemData) drawingMode_ = g_systemData->values().windowMode;
}

void MainLoopGame::BeginFrame() {
    if (g_textInputState && g_textInputState->PendingTotal() != 0)
        g_textInputState->SendPendingKeys();
    if (gamelib::IsSystemCursorVisible()) gamelib::SetSystemCursorVisible(false);
    if (g_systemData) g_systemData->fps = g_systemData->requestedFps;
    if (GraphicsResetPending) {
        gamelib::SetSampling(gamelib::kSampleBilinear);
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        gamelib::SetDrawTarget(workScreen_);
        ReattachFallbackFonts();
        MarkNamedScreensForRestore();
        RebuildBackgroundScreens();
    }
    if (scene_) scene_->RestoreGraphics();
    GraphicsResetPending = false;
}

void MainLoopGame::Deactivate() {
    if (gamelib::GraphicsApiLevel() < 3) GraphicsResetPending = true;
    // An active key-input field is switched off and on again, so nothing half-typed reaches
    // it when the window comes back.
    if (g_textInputState && g_textInputState->source && g_textInputState->source->IsActive()) {
        g_textInputState->source->SetActive(false);
        g_textInputState->source->SetActive(true);
    }
    if (g_textInputState && g_textInputState->PendingTotal() != 0)
        g_textInputState->DropPendingKeys();
    if (!questionOpen_) gamelib::SetSystemCursorVisible(true);
    if (scene_) scene_->OnDeactivate();
    // Playing music fades out and stops; its resume, queued behind the fade, brings it back
    // from where it stopped to its former level once the window is active again.
    if (g_bgmPlayer && g_bgmPlayer->soundHandle() &&
        gamelib::IsSoundPlaying(g_bgmPlayer->soundHandle()) == 1) {
        float step = BgmPlayer::FadeStep();
        float level = g_bgmPlayer->level();
        BgmRequest& resume = g_bgmPlayer->PushFrontRequest();
        resume.kind = kBgmResume;
        resume.target = level;
        resume.step = step;
        BgmRequest& fade = g_bgmPlayer->PushFrontRequest();
        fade.kind = kBgmFadeStop;
        fade.target = 0.0f;
        fade.step = step;
    }
    // A failed save keeps the settings marked as changed for the next occasion.
    if (g_systemData) g_systemData->Save();
}

int MainLoopGame::UpdateInactive() {
    if (g_bgmPlayer) g_bgmPlayer->UpdateInactive();
    if (questionOpen_) PollInput();
    return CloseAnswered() ? kUpdateLeave : kUpdateContinue;
}

bool MainLoopGame::CloseAnswered() {
    if (closeHandler_) {
        closeHandler_->Update();
        return closeHandler_->QuitConfirmed();
    }
    // Without a handler the close button ends the game through the normal shutdown.
    if (!gamelib::CloseRequested()) return false;
    gamelib::ClearCloseRequest();
    return true;
}

bool MainLoopGame::IsPaused() {
    if (closeHandler_) {
        closeHandler_->Poll();
        questionOpen_ = closeHandler_->QuestionOpen();
    }
    return questionOpen_;
}

void MainLoopGame::Draw() {
    if (!drawFlag_) return;
    gamelib::ClearDrawTarget();
    if (scene_) scene_->Draw();
    if (closeHandler_) closeHandler_->Draw();

    int w, h;
    WindowModeSize(drawingMode_, &w, &h);
    int bw = 0, bh = 0;
    gamelib::GetBackBufferSize(&bw, &bh);
    if (bw != w || bh != h) gamelib::SetBackBufferSize(w, h);
    // The work screen stretched onto the back buffer: only what changed since the last frame
    // is drawn again, and only that reaches the window.
    gamelib::DrawScreenToBackBuffer(workScreen_);
    gamelib::SetDrawTarget(workScreen_);
    gamelib::Present();
}

}  // namespace halvenne
