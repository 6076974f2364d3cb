// The date's scene: input, the passes over the presentation parts, scene commands and drawing.
#include "scenes/SceneADV.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "adv/ADVMusicCommands.h"
#include "frame/CoupleData.h"
#include "frame/GirlfriendPicture.h"
#include "frame/Globals.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseCursorState.h"
#include "frame/MouseState.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/PadState.h"
#include "frame/SystemData.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"
#include "script/ADVEngine.h"
#include "script/TempData.h"
#include "ui/HeroinePictures.h"
#include "ui/MenuEvent.h"

namespace halvenne {

namespace {

// The x position handed to each of the five character slots: slot k is built with kSlotX[k] in the
// constructor.
const int kSlotX[5] = {400, 210, 574, 249, 584};

// The three lines of the dialog shown when the suspend data cannot be read. A continuing scene
// gives the dialog empty lines instead, because it never reads the suspend data and so never shows
// the dialog.
const char16_t* const kResumeFailLines[3] = {
    u"中断データの読み込みに失敗しました。", u"userフォルダにアクセス権限がないか、",
    u"他のアプリケーションが使用中または不明のエラーです。"};

// True when the keyboard key bound to the action has a held count of 1 (pressedOnly: only the
// first update of a press) or above 0 (every update it stays held). False while the config or hold
// table is missing or the action has no key (code 0).
bool KeyCountIs(KeyAction action, bool pressedOnly) {
    if (!g_keyConfig || !g_keyHoldTable) return false;
    const int code = g_keyConfig->keyboard.Get(action);
    if (code == 0) return false;
    const int n = g_keyHoldTable->Held(code);
    return pressedOnly ? n == 1 : n > 0;
}

// The same test for the pad. The button mask comes from the pad set picked by the system data's
// pad number; a missing global or a zero mask gives false.
bool PadCountIs(KeyAction action, bool pressedOnly) {
    if (!g_keyConfig || !g_padState || !g_systemData) return false;
    const int mask = g_keyConfig->GetPadSet(g_systemData->values().padNumber).Get(action);
    if (mask == 0) return false;
    const int n = g_padState->Held(static_cast<uint32_t>(mask));
    return pressedOnly ? n == 1 : n > 0;
}

// False while there is no system data, so fast read and skip then stop at the first update they
// are tried.
bool ChunkRead(uint32_t chunk) {
    return g_systemData && g_systemData->IsChunkRead(chunk);
}

// A girlfriend part index the looks scene could not have chosen.
bool LooksOutOfRange(const CoupleData& c) {
    // Both bounds are inclusive: a hair of 7 passes, 8 fails, and any negative part fails.
    auto out = [](int v, int max) { return v < 0 || v > max; };
    return out(c.hair, 7) || out(c.body, 8) || out(c.nose, 7) || out(c.mouth, 6) ||
           out(c.frontHair, 5) || out(c.eye, 9);
}

// The end menu after a date awards its heart points.
SceneArgs EndMenuArgs() {
    // Only awardPoints is set; every other field keeps its default.
    SceneArgs args;
    args.awardPoints = true;
    return args;
}

SceneArgs CopyrightArgs(bool toTitle) {
    SceneArgs args;
    args.toTitle = toTitle;
    return args;
}

}  // namespace

// A new play or a resume starts with a fresh backlog and default modes; continuing is false, so
// the engine is reset below.
SceneADV::SceneADV(bool resume)
    : SceneADV(std::make_unique<MenuADVバックログ>(), ADVModes(), resume, false) {}

// Continuing: the engine reset and the suspend read are skipped, so resumeOk stays true and the
// dialog with empty lines is never run.
SceneADV::SceneADV(std::unique_ptr<MenuADVバックログ> backlog, const ADVModes& dateModes)
    : SceneADV(std::move(backlog), dateModes, false, true) {}

SceneADV::SceneADV(std::unique_ptr<MenuADVバックログ> backlog, const ADVModes& dateModes,
                   bool resume, bool continuing)
    : AbsScene(kSceneADV, false),
      backlogWindow(std::move(backlog)),
      modes(dateModes),
      textBox(this, &modes),
      resumeFailDialog(continuing ? u"" : kResumeFailLines[0],
                       continuing ? u"" : kResumeFailLines[1],
                       continuing ? u"" : kResumeFailLines[2]) {
    // The backlog reads this scene's modes through a borrowed pointer; DateArgs takes the loan
    // back before the backlog moves on, since modes goes with this scene.
    if (backlogWindow) backlogWindow->LendModes(&modes);
    for (int k = 0; k < 5; ++k) {
        characterSlots[k] = std::make_unique<ADVCharacterSlot>(k, kSlotX[k]);
    }
    // Only a new play or a resume touches the engine. A failed read leaves resumeOk false, and
    // Update and Draw then run nothing but the dialog. resumedChunk keeps the chunk just read, so
    // a Dream or Opening command that leaves the engine in that chunk does not switch scenes.
    if (!continuing && g_advEngine) {
        g_advEngine->ResetForNewPlay();
        if (resume) {
            resumeOk = TempData::ReadCurrent();
            if (resumeOk) {
                resumedChunk = static_cast<int>(g_advEngine->currentChunk);
                // Her pictures are composed from the couple data just read, so they are registered
                // before the first pass draws her.
                ComposeGirlfriendPictures();
            }
        }
    }
    for (int k = 0; k < 4; ++k) {
        // Buttons are stacked 65 pixels apart from y 96: button k sits at 96 + 65k, so 96, 161,
        // 226 and 291. Each shares the scene's heart particle burst.
        choiceButtons[k] =
            std::make_unique<ObjADVSelectionButton>(k, 175, 96 + 65 * k, this, &heartParticles);
    }
    // The key cursor grid starts empty; each usable SelectionAdd adds a row and a taken jump
    // empties it again.
    cursorGrid.columns = 0;
    cursorGrid.rows = 0;
    cursorGrid.cells.clear();
}

SceneADV::~SceneADV() {
    heartParticles.FreeAll();
    sePlayer.Stop();
    // A tall picture of this date must not shrink the people of the next scene: the scale is
    // shared by the whole process.
    ADVCharacterSlot::sharedScale = 1.0f;
}

// Her three pictures are looked up by key on every entry; a key with nothing registered gives the
// layer an empty handle.
void SceneADV::OnEnter() {
    girlfriendLayer.normalExpression = FindNamedScreen(kHerFaceKey);
    girlfriendLayer.body = FindNamedScreen(kHerBodyKey);
    girlfriendLayer.psExpression = FindNamedScreen(kHerPhotoFaceKey);
}

void SceneADV::RestoreGraphics() {
    // Nothing happens unless a graphics reset is pending. Setting overlayPictureState to 0 makes
    // DrawUnderOverlay draw its still picture anew on its next call instead of copying the old
    // one.
    if (!GraphicsResetPending) return;
    overlayPictureState = 0;
    // The guard puts the caller's draw target back when the method returns, since the redraws
    // below move it.
    gamelib::DrawTargetGuard target;
    MakeHeroinePicture(u"OBJADVTEXTBOX_HER", "data/img/textbox.png", 669, 124);
    MakeHeroinePicture(u"PARTSADVTEXTBOXNAMEBOX_HER", "data/img/namebox.png", 215, 64);
    textBox.commandBox.RestoreGraphics();
    if (backlogWindow) backlogWindow->RestoreGraphics();
    systemMenu.RestoreGraphics();
    for (auto& b : choiceButtons) b->RestoreGraphics();
    for (auto& slot : characterSlots) slot->RestoreGraphics();
    resumeFailDialog.RestoreGraphics();
    // Her pictures are drawn again from her parts, each only where it is registered.
    if (const CoupleData* c = g_coupleData.get()) {
        using Draw = std::function<void(gamelib::ScreenRef)>;
        // A key with no registered screen, or one that cannot be made the target, is skipped.
        // Otherwise the registered screen is cleared and drawn on in place, so every holder of
        // that handle sees the new picture.
        const auto redraw = [](const char16_t* key, const Draw& draw) {
            const gamelib::SharedScreen screen = FindNamedScreen(key);
            if (!screen || !gamelib::SetDrawTarget(screen)) return;
            gamelib::ClearDrawTarget();
            draw(screen);
        };
        redraw(kHerBodyKey, [c](gamelib::ScreenRef s) { DrawGirlfriendBody(c->hair, c->body, s); });
        redraw(kHerFaceKey, [c](gamelib::ScreenRef s) {
            DrawGirlfriendFace(c->nose, c->mouth, c->frontHair, c->eye, s);
        });
        // The photo face uses part 0 for everything except her front hair, the same parts
        // ComposeGirlfriendPictures uses.
        redraw(kHerPhotoFaceKey,
               [c](gamelib::ScreenRef s) { DrawGirlfriendFace(0, 0, c->frontHair, 0, s); });
    }
    // Her transitions draw from her pictures, so they come after them.
    girlfriendLayer.RestoreGraphics();
}

void SceneADV::ComposeGirlfriendPictures() {
    // Without couple data nothing is registered, and each key keeps whatever it held before.
    const CoupleData* c = g_coupleData.get();
    if (!c) return;
    // The face of the photo keeps her own front hair: what PS mode shows.
    // Her pictures go on with the date, through scenes that do not show her.
    RegisterNamedScreen(kHerBodyKey, gamelib::Share(ComposeGirlfriendBody(c->hair, c->body)),
                        NamedScreenLife::Kept);
    RegisterNamedScreen(
        kHerFaceKey, gamelib::Share(ComposeGirlfriendFace(c->nose, c->mouth, c->frontHair, c->eye)),
        NamedScreenLife::Kept);
    RegisterNamedScreen(kHerPhotoFaceKey,
                        gamelib::Share(ComposeGirlfriendFace(0, 0, c->frontHair, 0)),
                        NamedScreenLife::Kept);
}

void SceneADV::LetHerPicturesGo() {
    // Each key is registered again with the screen it already holds, now with the WhileHeld life
    // in place of Kept; a key with nothing found is registered with that empty result.
    for (const char16_t* key : {kHerBodyKey, kHerFaceKey, kHerPhotoFaceKey})
        RegisterNamedScreen(key, FindNamedScreen(key), NamedScreenLife::WhileHeld);
}

// Held on any update that either high-speed key or the pad's high-speed button is down, not only
// on the first.
bool SceneADV::FastReadHeld() const {
    return KeyCountIs(KeyAction::Highspeed, false) || KeyCountIs(KeyAction::Highspeed2, false) ||
           PadCountIs(KeyAction::Highspeed, false);
}

// Only the first update of a press counts (held count 1), so holding Enter steps the engine once,
// not once per frame.
bool SceneADV::DecidePressed() const {
    return KeyCountIs(KeyAction::Enter, true) || KeyCountIs(KeyAction::Enter2, true) ||
           PadCountIs(KeyAction::Enter, true);
}

NextScene SceneADV::Update() {
    NextScene next = UpdateDate();
    // Dream and Opening hand the date back to a new SceneADV, so her pictures are kept for them;
    // any other switch lets them go.
    const bool backToTheDate = next.scene() == kSceneDream || next.scene() == kSceneOpening;
    if (next.switches() && !backToTheDate) LetHerPicturesGo();
    return next;
}

NextScene SceneADV::UpdateDate() {
    // After a failed resume only the dialog runs, and its OK leads to the title.
    if (!resumeOk) {
        resumeFailDialog.Update();
        if (resumeFailDialog.GetResult() != kEventOk) return NextScene::Stay();
        return NextScene::SwitchTo(kSceneTitle);
    }
    ADVEngine* enginePtr = g_advEngine.get();
    if (!enginePtr) return NextScene::Stay();
    ADVEngine& engine = *enginePtr;
    textBox.commandBox.BeginUpdate();

    bool overlay = false;
    // With the system menu open nothing below runs except systemMenu.Update at the end; the
    // backlog updates only outside SNS mode.
    if (modes.systemMenuOpen) {
        overlay = true;
    } else if (modes.backlogOpen) {
        if (!engine.snsMode && backlogWindow) backlogWindow->Update();
        overlay = true;
    }

    if (!overlay) {
        HoveredButtonId = -1;
        UpdateMouseIdle();
        cursor.Update();

        // Fast read and skip: only through chunks already read.
        const bool fast = (modes.skipMode || FastReadHeld()) && !engine.snsMode;
        if (fast) {
            if (!ChunkRead(engine.currentChunk)) {
                modes.skipMode = false;
                return NextScene::Stay();
            }
            engine.HandleClick();
        }

        // The first update of any press (keys and pads included, so a player without a mouse
        // can show the box again and stop the modes) does only that.
        if (IsMouseInputInside(gamelib::kInputAll) != 0) {
            // pressFrames counts the updates of a held input; only its first update may be
            // swallowed. Example: with the box hidden, a click shows the box and ends the update;
            // the following updates of that press go on below with pressFrames 2, 3 and so on.
            const bool first = pressFrames == 0;
            pressFrames += 1;
            if (first) {
                if (textBoxHidden) {
                    textBoxHidden = false;
                    return NextScene::Stay();
                }
                if (modes.autoMode || modes.skipMode) {
                    modes.autoMode = false;
                    modes.skipMode = false;
                    RefreshCommandLabels();
                    return NextScene::Stay();
                }
            }
        } else {
            pressFrames = 0;
        }

        // Clicks are read only on the first update of the left button. A click landing while the
        // engine waits at a Click sets clickUsed, so SelectionStandby ignores that same press; a
        // click on the command button strip does not step the engine.
        if (g_mouseState && g_mouseState->Held(gamelib::kMouseLeft) == 1 && !textBoxHidden &&
            !modes.skipMode) {
            for (const ScreenPoint& p : g_mouseState->GetClicks(gamelib::kMouseLeft)) {
                if (engine.CurrentCode() == kAdvClick) clickUsed = true;
                if (engine.textBoxVisible && !textBox.commandBox.OnButtonStrip(p.x, p.y)) {
                    engine.HandleClick();
                }
            }
        }

        if (DecidePressed() && !textBoxHidden && !modes.skipMode) engine.HandleClick();

        // Auto speed is clamped to 1..5, or 3 without system data. Auto steps the engine after
        // autoSpeed * 20 - 10 counted updates: speed 1 waits 10, speed 3 waits 50, speed 5 waits
        // 90. The counter goes back to 0 even when the click is not accepted.
        const int autoSpeed = std::clamp(g_systemData ? g_systemData->values().autoSpeed : 3, 1, 5);
        if (modes.autoMode && autoCounter >= autoSpeed * 20 - 10 &&
            engine.CurrentCode() == kAdvClick) {
            if (engine.clickAccepted) {
                engine.waitRunning = false;
                engine.Advance();
            }
            autoCounter = 0;
        }

        // While the box is hidden no pass runs, so the script stands still until a press shows the
        // box again.
        if (!textBoxHidden) {
            NextScene next = RunSceneCommands(engine);
            if (!next.stays()) return next;
            heartGauge.Update();
            if (heartParticles.active) heartParticles.Move();
        }

        if (!engine.snsMode) {
            int code = 0;
            // At most one posted event per update. Auto and Skip are refused while choices wait,
            // and each of them ends the update; turning on one turns off the other.
            if (TakeEvent(&code)) {
                const bool standby = engine.CurrentCode() == kAdvSelectionStandby;
                switch (code) {
                    case kEventSystemMenu:
                        modes.systemMenuOpen = true;
                        break;
                    case kEventAuto:
                        if (standby) return NextScene::Stay();
                        modes.autoMode = true;
                        modes.skipMode = false;
                        RefreshCommandLabels();
                        autoCounter = 0;
                        return NextScene::Stay();
                    case kEventSkip:
                        if (standby) return NextScene::Stay();
                        modes.autoMode = false;
                        modes.skipMode = true;
                        RefreshCommandLabels();
                        return NextScene::Stay();
                    case kEventBacklog:
                        modes.backlogOpen = true;
                        break;
                    case kEventHideBox:
                        textBoxHidden = true;
                        return NextScene::Stay();
                    default:
                        break;
                }
            }
        }

        // Only updates spent waiting at a Click in auto mode are counted toward the threshold
        // above.
        if (modes.autoMode && engine.CurrentCode() == kAdvClick) autoCounter += 1;
    }

    // The system menu updates every update, open or not. returnToTitle is checked first; when the
    // menu closed during this update, the command labels are refreshed to show the modes as they
    // now are.
    const bool menuWasOpen = modes.systemMenuOpen;
    systemMenu.Update();
    if (systemMenu.returnToTitle) return NextScene::SwitchTo(kSceneTitle);
    if (menuWasOpen && !modes.systemMenuOpen) RefreshCommandLabels();
    return NextScene::Stay();
}

NextScene SceneADV::RunSceneCommands(ADVEngine& engine) {
    // A scene switch or a set stop ends the loop at once. On a resume NoCatchUpCounter is set and
    // another pass runs with resumed cleared, so that pass does the Label step. Outside a batch
    // one pass is run; inside one, passes go on until a Click, a SelectionStandby, a negative code
    // or the cap.
    for (int pass = 0; pass < kMaxPassesPerUpdate; ++pass) {
        bool stop = false;
        NextScene next = RunPass(engine, &stop);
        if (!next.stays()) return next;
        if (stop) break;
        if (engine.resumed) {
            NoCatchUpCounter = 1;
            engine.resumed = false;
            continue;
        }
        if (!batchMode) break;
        // Inside a batch a command that waits for the player is an ordinary wait: the batch
        // goes on in a later update.
        const int32_t code = engine.CurrentCode();
        if (code == kAdvClick || code == kAdvSelectionStandby || code < 0) break;
    }
    return NextScene::Stay();
}

NextScene SceneADV::RunPass(ADVEngine& engine, bool* stop) {
    if (!engine.resumed) {
        // Runs at most once per scene, after the looks scene (dreamDone): out-of-range parts are
        // all set to 0 and the choice with that label is selected. cheatHandled also keeps End
        // from recording a route clear.
        if (!cheatHandled && engine.dreamDone && g_coupleData && LooksOutOfRange(*g_coupleData)) {
            CoupleData& c = *g_coupleData;
            c.hair = c.body = c.nose = c.mouth = c.frontHair = c.eye = 0;
            engine.SelectChoice(u"チート", u"", u"");
            cheatHandled = true;
        }
        // A Jump standing first in a chunk is stepped like a Label, or a new play or a resume
        // into that chunk would wait on it for ever.
        const int32_t code = engine.CurrentCode();
        // Label and Jump are stepped here before the parts see them, and the hovered explanation
        // is cleared.
        if (code == kAdvLabel || code == kAdvJump) {
            textBox.hoveredExplanation = -1;
            engine.Advance();
        }
    }

    // A taken jump ends any choice on screen: the filled buttons (at most four) are cleared, a
    // locked button id is released, the grid is emptied and the heart gauge is hidden. The flag is
    // cleared, so this runs once per jump.
    if (engine.jumpTaken) {
        for (int k = 0; k < std::min(choiceCount, 4); ++k) {
            choiceButtons[k]->Clear();
            if (LockedButtonId == choiceButtons[k]->id) LockedButtonId = -1;
        }
        choiceCount = 0;
        cursorGrid.columns = 0;
        cursorGrid.rows = 0;
        cursorGrid.cells.clear();
        engine.jumpTaken = false;
        engine.showHeartGauge = false;
    }

    RunMusicCommands(engine);
    backgroundLayer.Update(engine);
    // The slots update in the fixed order 3, 4, 2, 1, 0.
    for (int k : {3, 4, 2, 1, 0}) characterSlots[k]->Update(engine);
    girlfriendLayer.Update(engine);
    if (backlogWindow) backlogWindow->Update();
    if (engine.snsMode) {
        snsView.Update(engine);
    } else {
        textBox.Update(engine);
    }
    waitTimer.Update(engine, modes);
    sePlayer.Update(engine);

    // The scene commands run last, after every part has updated for this pass.
    return RunCommandOfScene(engine, stop);
}

bool SceneADV::Fading() {
    // Steps of 3: from 0, fadeAlpha reaches 255 on the 85th call, which still returns true. The
    // next call returns false, and the switching command then steps the engine and leaves.
    if (fadeAlpha < 255) {
        fadeAlpha += 3;
        return true;
    }
    return false;
}

SceneArgs SceneADV::DateArgs() {
    SceneArgs args;
    // The modes loan is taken back before the backlog moves; backlogWindow is empty afterwards, so
    // the backlog code paths here skip it.
    if (backlogWindow) backlogWindow->LendModes(nullptr);
    args.backlog = std::move(backlogWindow);
    args.modes = modes;
    return args;
}

NextScene SceneADV::RunCommandOfScene(ADVEngine& engine, bool* stop) {
    switch (engine.CurrentCode()) {
        case kAdvSelectionAdd:
            modes.autoMode = false;
            modes.skipMode = false;
            // Each SelectionAdd fills the next of four buttons. A button joins the key grid (one
            // column, one more row) only when it is visible, enabled and costs no more than the
            // heart points, or 0 points without system data. Example: a cost of 3 with 2 points
            // fills the button but adds no cursor row.
            if (choiceCount < 4) {
                ObjADVSelectionButton& b = *choiceButtons[choiceCount];
                b.Update();
                if (b.visible && b.enabled &&
                    b.cost <= (g_systemData ? g_systemData->values().heartPoints : 0)) {
                    cursorGrid.columns = 1;
                    cursorGrid.rows += 1;
                    cursorGrid.cells.push_back(choiceCount);
                }
                // After a decide by keys, the cursor is put on the first cell.
                if (LastDecideByKeys) cursor.Place(0, 0);
                choiceCount += 1;
            } else {
                // There are four buttons: a further choice is used up without a button.
                engine.ConsumeRecord(kCursorSelectionAdd);
                engine.Advance();
            }
            break;
        case kAdvSelectionStandby:
            if (choiceCount == 0) {
                // No SelectionAdd filled a button (the loader said so): waiting here would
                // leave the date with nothing to press.
                clickUsed = false;
                engine.Advance();
                break;
            }
            // While clickUsed is set the buttons are not updated until the left button is
            // released, so the press that finished the text cannot pick a choice.
            if (clickUsed) {
                if (!g_mouseState || g_mouseState->Held(gamelib::kMouseLeft) == 0)
                    clickUsed = false;
                break;
            }
            textBox.hoveredExplanation = -1;
            // The explanation shown is that of the last visible button that is selected or pushed;
            // it stays -1 when there is none.
            for (int k = 0; k < 4; ++k) {
                ObjADVSelectionButton& b = *choiceButtons[k];
                b.Update();
                if (b.visible && (b.state == kButtonSelected || b.state == kButtonPushed)) {
                    textBox.hoveredExplanation = k;
                }
            }
            break;
        case kAdvBatchStart:
            batchMode = true;
            engine.Advance();
            break;
        case kAdvBatchEnd:
            batchMode = false;
            engine.Advance();
            break;
        case kAdvDream:
            engine.Advance();
            // The engine steps first, so the chunk compared is the one where the date goes on; if
            // it is resumedChunk the scene stays.
            if (static_cast<int>(engine.currentChunk) != resumedChunk) {
                return NextScene::SwitchTo(kSceneDream, DateArgs());
            }
            break;
        case kAdvSNSModeStart:
            textBoxHidden = false;
            modes.autoMode = false;
            modes.skipMode = false;
            engine.snsMode = true;
            engine.Advance();
            break;
        case kAdvSNSModeEnd:
            engine.snsMode = false;
            engine.Advance();
            break;
        case kAdvMonoFilterOn:
            // The mono screen is made once at the first On and kept until Off; a failed
            // CreateScreen leaves it empty, and drawing then goes straight to the target.
            if (!monoScreen)
                monoScreen.reset(gamelib::CreateScreen(gamelib::kWorkScreenWidth,
                                                       gamelib::kWorkScreenHeight, true));
            engine.Advance();
            break;
        case kAdvMonoFilterOff:
            monoScreen.reset();
            engine.Advance();
            break;
        case kAdvPS:
            engine.Advance();
            engine.psMode = true;
            break;
        case kAdvOpening:
            engine.Advance();
            if (static_cast<int>(engine.currentChunk) != resumedChunk) {
                return NextScene::SwitchTo(kSceneOpening, DateArgs());
            }
            break;
        case kAdvEnding:
            // While the fade runs the command stays current, so the same case comes back on the
            // next update and the fade goes on.
            if (Fading()) break;
            engine.Advance();
            return NextScene::SwitchTo(kSceneEnding);
        case kAdvEndMenu:
            if (Fading()) break;
            engine.Advance();
            return NextScene::SwitchTo(kSceneEndMenu, EndMenuArgs());
        case kAdvCopyright:
            if (Fading()) break;
            engine.Advance();
            return NextScene::SwitchTo(kSceneCopyright, CopyrightArgs(false));
        case kAdvEnd:
            if (Fading()) break;
            engine.Advance();
            if (!cheatHandled) engine.RecordRouteClear();
            return NextScene::SwitchTo(kSceneCopyright, CopyrightArgs(true));
        case kAdvEndingPlus:
            if (Fading()) break;
            engine.Advance();
            return NextScene::SwitchTo(kSceneEndingPlus);
        default:
            break;
    }
    // The fade steps once per update, even inside a batch.
    if (fadeAlpha > 0 && fadeAlpha < 255) *stop = true;
    return NextScene::Stay();
}

void SceneADV::DrawPictures() {
    // The target is saved so it can be set back after the mono screen; the blend guard restores
    // the caller's blend.
    const int target = gamelib::GetDrawTarget();
    gamelib::BlendGuard blend;

    if (monoScreen) {
        gamelib::SetDrawTarget(monoScreen);
        gamelib::ClearDrawTarget();
    }
    backgroundLayer.Draw();
    // The slots are drawn from 4 down to 0, so slot 0 is drawn last, over the others.
    for (int k = 4; k >= 0; --k) characterSlots[k]->Draw();
    girlfriendLayer.Draw();
    if (monoScreen) {
        gamelib::SetDrawTarget(target);
        // The pictures are copied back unfiltered; the mono filter is applied only in Draw, after
        // the text box.
        gamelib::DrawPicture(0, 0, monoScreen, true);
    }
}

bool SceneADV::DrawUnderOverlay() {
    // Which overlay is open and whether it draws yet: the still picture is kept per state.
    const int state = modes.systemMenuOpen ? (systemMenu.armed ? 2 : 1)
                                           : (modes.backlogOpen && backlogWindow ? 3 : 0);
    if (state == 0) {
        overlayPictureState = 0;
        return false;
    }
    if (!overlayPicture) {
        overlayPicture.reset(
            gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false));
        // When the screen cannot be made this returns false, and Draw then draws the date as usual
        // under the overlay.
        if (!overlayPicture) return false;
    }
    if (overlayPictureState != state) {
        // Nothing under an overlay moves: no pass runs while it is open. Its pictures and the
        // overlay's dimming are drawn once, then copied while the overlay stays as it is.
        gamelib::DrawTargetGuard onto(overlayPicture);
        gamelib::ClearDrawTarget();
        DrawPictures();
        // State 3 is only chosen while backlogWindow is set.
        if (state == 3)
            backlogWindow->DrawBackdrop();
        else
            systemMenu.DrawBackdrop();
        overlayPictureState = state;
    }
    gamelib::DrawPicture(0, 0, overlayPicture, false);
    if (state == 3) {
        backlogWindow->DrawContent();
    } else {
        systemMenu.DrawContent();
    }
    return true;
}

void SceneADV::Draw() {
    // After a failed resume only the dialog and the cursor are drawn.
    if (!resumeOk) {
        resumeFailDialog.Draw();
        DrawMouseCursor();
        return;
    }
    ADVEngine* engine = g_advEngine.get();
    const int target = gamelib::GetDrawTarget();
    gamelib::BlendGuard blend;

    // Under an overlay, the text box, buttons, gauge and fade are not drawn.
    if (engine && DrawUnderOverlay()) {
        DrawMouseCursor();
        return;
    }
    DrawPictures();
    // With the box hidden only the pictures and the cursor are drawn.
    if (!engine || textBoxHidden) {
        DrawMouseCursor();
        return;
    }
    if (engine->snsMode) {
        snsView.Draw(*engine);
    } else {
        if (monoScreen) gamelib::SetDrawTarget(monoScreen);
        textBox.Draw(*engine);
        if (monoScreen) {
            gamelib::SetDrawTarget(target);
            gamelib::FilterMono(monoScreen, 0, 0);
            gamelib::DrawPicture(0, 0, monoScreen, true);
        }
        // The buttons, particles and gauge are drawn only outside SNS mode.
        for (auto& b : choiceButtons) b->Draw();
        if (heartParticles.active) heartParticles.Draw();
        heartGauge.Draw();
    }

    {
        // A full-screen black box at fadeAlpha goes over everything but the cursor; at 0 it does
        // not show.
        gamelib::BlendGuard fade(gamelib::kBlendAlpha, fadeAlpha);
        gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight,
                         gamelib::MakeColor(0, 0, 0), true);
    }
    DrawMouseCursor();
}

}  // namespace halvenne
