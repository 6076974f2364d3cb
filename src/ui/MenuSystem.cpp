// The system menu: tabs, panels, questions, the suspend save and the key and pad captures.
#include "ui/MenuSystem.h"

#include <algorithm>

#include "frame/AbsObjButton.h"
#include "frame/Globals.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseCursorState.h"
#include "frame/MouseState.h"
#include "frame/SoundEffectCache.h"
#include "frame/SystemData.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"
#include "script/TempData.h"
#include "ui/BoxFills.h"
#include "ui/CancelInput.h"
#include "ui/KeyConfigRow.h"
#include "ui/MenuEvent.h"
#include "ui/OffscreenPainter.h"
#include "ui/PadConfigRow.h"
#include "ui/SaveFailureLines.h"

namespace halvenne {

namespace {

// A tab button's label and the event it posts when pressed; for the five panel tabs the event is
// also the value currentTab takes (19..23).
struct TabEntry {
    const char16_t* label;
    int event;
};

// Indexed by tab button: entry i is drawn at row i of the tab column, and its index is the tab id
// that BuildGrid puts into the cursor grid. Entries 5 and 6 are updated and drawn only when the
// menu was opened from the date.
const TabEntry kTabs[MenuSystem::kTabCount] = {
    {u"音量", kEventTabVolume},
    {u"テキストの速さ", kEventTabTextSpeed},
    {u"画面設定", kEventTabScreen},
    {u"キー設定", kEventTabKeys},
    {u"コントローラー設定", kEventTabPad},
    {u"中断セーブ", kEventTabSuspend},
    {u"タイトルに戻る", kEventBackToTitle},
};

// The date's command button in the menu: where it stands and where the mouse lights it.
constexpr int kCommandX = 402, kCommandY = 528;
// commandAlpha moves one step a frame toward the maximum while the mouse is over the button and
// toward the minimum otherwise: from 255 it goes 213, 171, 129, 87, then 45 clamps to 51, so a
// full fade takes five frames either way.
constexpr int kCommandAlphaStep = 42, kCommandAlphaMin = 51, kCommandAlphaMax = 255;

// The second line of the key notice: the two-key line for actions that have a pair
// (KeyConfigRow::Paired), the one-key line otherwise; the third line only for the actions that
// refuse direction keys.
const char16_t kTwoKeysLine[] = u"に設定するキーを２つまで押してください";
const char16_t kOneKeyLine[] = u"に設定するキーを押してください";
const char16_t kNoDirectionsLine[] = u"※方向キーやWASDキーは割り当てられません";

// Keys the decide, cancel and system actions never take: W A S D and the arrows.
constexpr int kDirectionKeys[] = {0x11,
                                  0x1E,
                                  0x1F,
                                  0x20,
                                  gamelib::kKeyUp,
                                  gamelib::kKeyLeft,
                                  gamelib::kKeyRight,
                                  gamelib::kKeyDown};

// Held for at least one update; false while there is no key hold table.
bool KeyDown(int code) {
    return g_keyHoldTable && g_keyHoldTable->Held(code) > 0;
}

// The only actions that are refused the direction keys during a capture and whose notice gets the
// third line.
bool TakesNoDirections(KeyAction action) {
    return action == KeyAction::Enter || action == KeyAction::Cansel || action == KeyAction::System;
}

int PadCount() {
    return gamelib::GetPadCount();
}

// Does nothing without system data. -1 is stored while a pad choice or capture is open, and the
// pad noted in savedPad is stored back when it ends.
void SetJoypad(int pad) {
    if (g_systemData) g_systemData->SetJoypad(pad);
}

}  // namespace

// Any input reported for this update counts, whatever its source.
bool CaptureInputHeld() {
    return InputThisUpdate(gamelib::kInputAll) != 0;
}

// Every panel gets the same first id, kFirstPanelId. Controller presence is sampled once here and
// again only when the pad tab opens or is shown.
MenuSystem::MenuSystem(bool fromTitle, bool& open, const ADVModes* dateModes)
    : AbsMenu(false),
      fromTitle(fromTitle),
      open(open),
      closeIcon(kCloseIconId, 726, 523, kEventBack, this),
      volumePanel(this, kFirstPanelId),
      textSpeedPanel(this, kFirstPanelId),
      windowSizePanel(this, kFirstPanelId),
      keyPanel(this, kFirstPanelId),
      noControllerPanel(this, kFirstPanelId),
      controllerPanel(this, kFirstPanelId),
      sizeQuestion(u"画面サイズの変更を適用しますか？", u"", u"", false),
      suspendQuestion(u"中断セーブしてタイトルに戻りますか？", u"", u"", false),
      overwriteQuestion(u"前回の中断セーブデータは消えてしまいますが", u"よろしいですか？", u"",
                        false),
      titleQuestion(u"ここでタイトルに戻るとセーブされませんが", u"よろしいですか？", u"", false),
      padChoiceNotice(u"", u"使用するコントローラーのボタンを押してください", u""),
      commandButton(3, kCommandX, kCommandY, this, dateModes) {
    cancelSound = GetCachedSound("data/se/cansel.wav");
    // Each button gets a pointer to currentTab and the menu as its owner. Tab i spans kTabTop + 34
    // × i for 32 rows, so tab 6 spans 489..521.
    for (int i = 0; i < kTabCount; ++i) {
        const int top = kTabTop + kTabPitch * i;
        tabs[i] =
            std::make_unique<ObjMenuTabButton>(i, kTabLeft, top, kTabRight, top + kTabHeight,
                                               kTabs[i].label, kTabs[i].event, &currentTab, this);
    }
    hasController = PadCount() != 0;
    // The menu starts on the tab list, so the grid is the full tab column alone.
    BuildGrid(kTabList);
    // The cursor is shown only to a player who decided by keys; a mouse player starts without one.
    if (LastDecideByKeys) cursor.Place(0, 0);
}

MenuSystem::~MenuSystem() {
    // Restores the pad taken away by StartPadChoice or StartPadCapture.
    if (padChoiceOpen || padCaptureOpen) SetJoypad(savedPad);
}

// The tab column lists tab ids in order; on a panel tab that tab's own id is left out. From the
// date with the keys tab (22) open, ids 0..6 without 3 give six rows.
void MenuSystem::BuildGrid(int tab) {
    CursorGrid column;
    column.columns = 1;
    // From the title, ids 0..5 only, so the column has six cells.
    const int tabIds = fromTitle ? kTabCount - 1 : kTabCount;  // from the title id 5 is the icon
    for (int id = 0; id < tabIds; ++id) {
        if (tab != kTabList && id == TabIdOf(tab)) continue;
        column.cells.push_back(id);
    }
    column.rows = static_cast<int>(column.cells.size());
    // Only the five panel tabs have a grid of their own to merge; the list and the question tabs
    // keep the single column.
    if (tab >= kTabVolume && tab <= kTabPad)
        MergeCursorGridsSideBySideSwapped(column, PanelOf(tab).cursorGrid, 0, false);
    cursorGrid = column;
}

// Follows hasController, which is refreshed only by OpenTab, Initialize on the pad tab and
// CheckPadCount.
AbsMenu& MenuSystem::PadPanel() {
    if (hasController) return controllerPanel;
    return noControllerPanel;
}

// Callers pass only 19..23, so the default serves the pad tab.
AbsMenu& MenuSystem::PanelOf(int tab) {
    switch (tab) {
        case kTabVolume:
            return volumePanel;
        case kTabTextSpeed:
            return textSpeedPanel;
        case kTabScreen:
            return windowSizePanel;
        case kTabKeys:
            return keyPanel;
        default:
            return PadPanel();
    }
}

// Mouse players keep the cursor where it is.
void MenuSystem::KeyCursorTo(int column, int row) {
    if (LastDecideByKeys) cursor.Place(column, row);
}

void MenuSystem::Initialize() {
    commandButton.RefreshLabel();
    // Pads plugged in while the menu was closed are seen before the grid is built from the pad
    // panel.
    if (currentTab == kTabPad) hasController = PadCount() != 0;
    // On the suspend and title tabs the grid built for the tab the question came from is kept.
    if (currentTab != kTabSuspend && currentTab != kTabBackToTitle) BuildGrid(currentTab);
    // The last column is the tab column; on the tab list columns is 1, so column 0.
    if (LastDecideByKeys)
        cursor.Place(cursorGrid.columns - 1, 0);
    else
        cursor.Unplace(0, 0);
    // Only these two panels are refreshed on every arming; the text speed panel is refreshed when
    // its tab opens.
    volumePanel.Initialize();
    controllerPanel.Initialize();
}

void MenuSystem::UpdateTabs() {
    // The first five tabs are shown from both owners; from the title the close icon stands where
    // tabs 5 and 6 would be.
    for (int i = 0; i < 5; ++i) tabs[i]->Update();
    if (fromTitle) {
        closeIcon.Update();
    } else {
        tabs[5]->Update();
        tabs[6]->Update();
    }
}

void MenuSystem::Update() {
    if (!open) return;
    // While a question, notice or capture is open it alone is updated: tabs, panels and events all
    // wait.
    if (UpdateModal()) return;

    // The arming frame updates the controls once so they take their state, then drops every event
    // they posted instead of handling it.
    if (!armed) {
        Initialize();
        UpdateTabs();
        if (currentTab >= kTabVolume && currentTab <= kTabPad) PanelOf(currentTab).Update();
        armed = true;
        ClearEvents();
        return;
    }

    HoveredButtonId = -1;
    cursor.Update();
    UpdateMouseIdle();
    UpdateTabs();

    // Cancel is read once a frame: on the list it closes the menu, on a panel it goes back to the
    // list with the cursor on that tab's row.
    const bool cancel = IsCancelInputPressed();
    if (currentTab == kTabList) {
        if (cancel) {
            Close();
            return;
        }
    } else if (currentTab >= kTabVolume && currentTab <= kTabPad) {
        // Checked before the panel's update, so the panel updated this frame matches the pads
        // plugged in now.
        if (currentTab == kTabPad) CheckPadCount();
        PanelOf(currentTab).Update();
        if (cancel) {
            if (currentTab == kTabScreen && windowSizePanel.pendingChange) {
                // Deferred 0: once the question is answered, UpdateModal goes back to the list
                // with the cursor on row 2, the screen tab's id.
                OpenSizeQuestion(0);
                return;
            }
            BackToList(TabIdOf(currentTab));
            return;
        }
    }

    if (!fromTitle) {
        // Hit test in logical coordinates over a 95 × 21 box from the button's corner.
        const ScreenPoint p = ToLogicalPoint({g_mouseCursor.x, g_mouseCursor.y});
        const bool over =
            p.x >= kCommandX && p.x <= kCommandX + 95 && p.y >= kCommandY && p.y <= kCommandY + 21;
        commandAlpha = std::clamp(commandAlpha + (over ? kCommandAlphaStep : -kCommandAlphaStep),
                                  kCommandAlphaMin, kCommandAlphaMax);
        commandButton.Update();
    }

    int event = 0;
    TakeEvent(&event);
    // Leaving the screen tab with a size change pending first asks the size question; the event is
    // kept and posted again once it is answered. Apply and a press on the screen tab itself go
    // through.
    if (currentTab == kTabScreen && event != kEventTabScreen && windowSizePanel.pendingChange) {
        switch (event) {
            case kEventSystemMenu:
            case kEventBack:
            case kEventTabVolume:
            case kEventTabTextSpeed:
            case kEventTabKeys:
            case kEventTabPad:
            case kEventTabSuspend:
            case kEventBackToTitle:
                OpenSizeQuestion(event);
                return;
            default:
                break;
        }
    }
    HandleEvent(event);
    // The armed check stops a second Close, and a second cancel sound, when the event already
    // closed the menu this frame.
    if (armed && g_mouseState && g_mouseState->Held(gamelib::kMouseRight) > 0) Close();
}

void MenuSystem::HandleEvent(int event) {
    switch (event) {
        case kEventSystemMenu:
        case kEventBack:
            Close();
            break;
        case kEventTabVolume:
        case kEventTabTextSpeed:
        case kEventTabScreen:
        case kEventTabKeys:
        case kEventTabPad:
            OpenTab(event);
            break;
        // The tab it came from is kept so the question can return to it; from the list (0) the
        // return puts the cursor on row 5, the suspend tab's id.
        case kEventTabSuspend:
            deferredEvent = currentTab;
            currentTab = kTabSuspend;
            suspendQuestionState = 1;
            suspendQuestion.Initialize();
            break;
        case kEventApply:
            if (currentTab != kTabScreen) break;
            // Below API level 3 a graphics reset is requested before the size is applied, here and
            // in the size question alike.
            if (gamelib::GraphicsApiLevel() < 3) GraphicsResetPending = true;
            windowSizePanel.Apply();
            break;
        case kEventPadDevice:
            StartPadChoice();
            break;
        case kEventRefresh:
            // The pads are set up again; one that is there now shows the pad panel at once.
            gamelib::RescanPads();
            if (currentTab == kTabPad) CheckPadCount();
            break;
        case kEventBackToTitle:
            deferredEvent = currentTab;
            currentTab = kTabBackToTitle;
            titleQuestionOpen = true;
            titleQuestion.Initialize();
            break;
        default:
            // The pad rows and the key rows are separate ranges; an event outside both is ignored.
            if (event >= kEventPadRowFirst && event <= kEventPadRowLast) StartPadCapture(event);
            if (event >= kEventKeyRowFirst && event <= kEventKeyRowLast) StartKeyCapture(event);
            break;
    }
}

void MenuSystem::OpenTab(int tab) {
    // Refreshed before BuildGrid, so the grid is merged from the pad panel that will be shown.
    if (tab == kTabPad) hasController = PadCount() != 0;
    BuildGrid(tab);
    KeyCursorTo(0, 0);
    if (tab == kTabTextSpeed) textSpeedPanel.Initialize();
    currentTab = tab;
}

// armed cleared, so the next opening runs the arming frame and Initialize again; clearing open
// hands control back to the owner.
void MenuSystem::Close() {
    PlayEffect(cancelSound);
    volumePanel.ReleasePreview();
    armed = false;
    open = false;
}

// The row is the tab id of the panel left, since on the list row i holds tab id i.
void MenuSystem::BackToList(int row) {
    currentTab = kTabList;
    Initialize();
    KeyCursorTo(0, row);
}

// Rebuilds only when presence changed, moving the key cursor to the top; the controller panel is
// refreshed only when a pad appeared.
void MenuSystem::CheckPadCount() {
    const bool now = PadCount() != 0;
    if (now == hasController) return;
    hasController = now;
    BuildGrid(kTabPad);
    KeyCursorTo(0, 0);
    if (hasController) controllerPanel.Initialize();
}

void MenuSystem::OpenSizeQuestion(int deferred) {
    sizeQuestionOpen = true;
    sizeQuestion.Initialize();
    deferredEvent = deferred;
}

// currentTab goes back to the tab the question came from. A panel tab keeps its grid and cursor;
// the list (0) is armed again with the cursor on the question's row.
void MenuSystem::ReturnFromQuestion(int row) {
    currentTab = deferredEvent;
    if (deferredEvent != 0) {
        deferredEvent = 0;
    } else {
        Initialize();
        KeyCursorTo(0, row);
    }
}

void MenuSystem::WriteSuspendSave() {
    // Without couple data the date ends as after a successful save, but no file is written.
    if (!g_coupleData) {
        // Nothing to keep: the date ends without a save.
        returnToTitle = true;
        open = false;
        return;
    }
    int errorNumber = 0;
    // On failure the menu stays on the suspend tab with the notice open; ReturnFromQuestion runs
    // only when the notice is dismissed.
    if (!TempData::WriteCurrent(std::string(), &errorNumber)) {
        // The old save (if any) is untouched; the player stays in the date and is told.
        const std::array<std::u16string, 3> lines = SaveFailureLines(errorNumber);
        saveFailNotice.SetText(lines[0], lines[1], lines[2]);
        saveFailOpen = true;
        saveFailNotice.Initialize();
        return;
    }
    returnToTitle = true;
    open = false;
}

// The checks run in the same order as the drawing in DrawContent, so the modal that is updated is
// the one on screen. A result of 0 means not answered yet, and the modal keeps the frame.
bool MenuSystem::UpdateModal() {
    if (saveFailOpen) {
        saveFailNotice.Update();
        if (saveFailNotice.GetResult() == 0) return true;
        saveFailOpen = false;
        // Reset so the next failure starts afresh; the lines are set again by WriteSuspendSave.
        saveFailNotice.Initialize();
        ReturnFromQuestion(5);
        return true;
    }
    if (sizeQuestionOpen) {
        sizeQuestion.Update();
        const int result = sizeQuestion.GetResult();
        if (result == 0) return true;
        if (result == kEventYes) {
            if (gamelib::GraphicsApiLevel() < 3) GraphicsResetPending = true;
            windowSizePanel.Apply();
        } else {
            // A "no" initializes the panel again instead of applying the size.
            windowSizePanel.Initialize();
        }
        sizeQuestionOpen = false;
        sizeQuestion.Initialize();
        // A kept event is posted, not handled here, so it runs in a later frame with no change
        // pending; without one the menu goes back to the list on the screen tab's row.
        if (deferredEvent != 0) {
            // Handled in a later frame, now without a pending change.
            PostEvent(deferredEvent);
            deferredEvent = 0;
        } else {
            BackToList(2);
        }
        return true;
    }
    if (suspendQuestionState != 0) {
        MenuDialogYesNo& question = suspendQuestionState == 1 ? suspendQuestion : overwriteQuestion;
        question.Update();
        const int result = question.GetResult();
        if (result == 0) return true;
        // A "yes" goes on to the overwrite question when a suspend save already exists, or when
        // there is no couple data.
        if (result == kEventYes && suspendQuestionState == 1 &&
            (!g_coupleData || TempDataExists())) {
            suspendQuestionState = 2;
            overwriteQuestion.Initialize();
            return true;
        }
        suspendQuestionState = 0;
        if (result == kEventYes) {
            WriteSuspendSave();
            // The failure notice now owns the frame; ReturnFromQuestion waits for it.
            if (saveFailOpen) return true;
        }
        ReturnFromQuestion(5);
        return true;
    }
    if (titleQuestionOpen) {
        titleQuestion.Update();
        const int result = titleQuestion.GetResult();
        if (result == 0) return true;
        if (result == kEventYes) {
            returnToTitle = true;
            open = false;
        }
        titleQuestionOpen = false;
        // Runs on "yes" too: open is already false, and the tab is restored for the next opening.
        ReturnFromQuestion(6);
        return true;
    }
    if (keyCaptureOpen) {
        keyNotice.Update();
        UpdateKeyCapture();
        return true;
    }
    if (padChoiceOpen) {
        padChoiceNotice.Update();
        UpdatePadChoice();
        return true;
    }
    if (padCaptureOpen) {
        padButtonNotice.Update();
        UpdatePadCapture();
        return true;
    }
    return false;
}

// Also true for the update in which the release is seen, so reading starts one update later and
// the press that opened the capture is never taken.
bool MenuSystem::WaitingForRelease() {
    if (!waitForRelease) return false;
    if (!CaptureInputHeld()) waitForRelease = false;
    return true;
}

void MenuSystem::StartKeyCapture(int event) {
    keyCaptureOpen = true;
    waitForRelease = true;
    const KeyAction action = KeyConfigRow::ActionOf(event);
    keyAction = static_cast<int>(action);
    keyNotice.SetText(std::u16string(u"「") + KeyConfigRow::LabelOf(event) + u"」",
                      KeyConfigRow::Paired(action) ? kTwoKeysLine : kOneKeyLine,
                      TakesNoDirections(action) ? kNoDirectionsLine : u"");
}

void MenuSystem::UpdateKeyCapture() {
    if (WaitingForRelease()) return;
    // Nothing binds until some input comes after the release.
    if (!keyCaptureStarted) {
        if (!CaptureInputHeld()) return;
        // The first input goes on to be read now: a quick tap is down in this update only.
        keyCaptureStarted = true;
    }
    const KeyAction action = static_cast<KeyAction>(keyAction);
    // firstDown is read before the scan, so keys that go down in the same update each replace
    // firstKey and the highest code wins; on the next update the first key is down and a lower one
    // still held becomes secondKey. Pressing A, then B while A is held, gives first A and second
    // B.
    const bool firstDown = firstKey != 0 && KeyDown(firstKey);
    const bool secondDown = secondKey != 0 && KeyDown(secondKey);
    bool anyDown = false;
    for (int j = 1; j < gamelib::kKeyCodeCount; ++j) {
        if (!KeyDown(j)) continue;
        anyDown = true;
        // Numpad Enter never binds; the directions move the cursor for these actions.
        if (j == gamelib::kKeyNumpadEnter) continue;
        if (TakesNoDirections(action) &&
            std::find(std::begin(kDirectionKeys), std::end(kDirectionKeys), j) !=
                std::end(kDirectionKeys))
            continue;
        if (firstKey != 0 && firstDown && j != firstKey && (secondKey == 0 || !secondDown))
            secondKey = j;
        // A first key that was let go is replaced by the next key pressed, unless that key is
        // already the second one.
        if ((firstKey == 0 || !firstDown) && j != secondKey) firstKey = j;
    }
    // A pad or mouse still held keeps the capture open too: it ends only when all is up.
    if (anyDown || CaptureInputHeld()) return;
    // Runs only once every key, pad button and mouse button is up.
    CommitKeys();
    firstKey = secondKey = 0;
    keyCaptureOpen = false;
    keyCaptureStarted = false;
    keyPanel.Initialize();
}

void MenuSystem::CommitKeys() {
    if (!g_keyConfig || !g_systemData) return;
    KeyAssignSet& keys = g_keyConfig->keyboard;
    const KeyAction action = static_cast<KeyAction>(keyAction);
    auto unbind = [&keys](int code, KeyAction except, bool exceptToo) {
        for (int a = 0; a < kKeyActionCount; ++a) {
            const KeyAction other = static_cast<KeyAction>(a);
            if ((exceptToo || other != except) && keys.Get(other) == code) keys[other] = 0;
        }
    };
    if (KeyConfigRow::Paired(action)) {
        // Codes outside 1..255, or a capture that ended with no key (pad or mouse only), leave the
        // assignment unchanged.
        const bool usable = (firstKey >= 1 && firstKey <= 255) || (firstKey == 0 && secondKey != 0);
        if (!usable || secondKey > 255) return;
        // The new codes are taken off every action, this one and its pair included, so no code is
        // left on two actions; an unused second key clears the pair.
        for (int code : {firstKey, secondKey})
            if (code != 0) unbind(code, action, true);
        keys[action] = firstKey;
        keys[KeyConfigRow::PairOf(action)] = secondKey;
        return;
    }
    const int code = firstKey != 0 ? firstKey : secondKey;
    if (code < 1 || code > 255) return;
    // Taken off the other actions only; this action's own old code is overwritten on the next
    // line.
    unbind(code, action, false);
    keys[action] = code;
}

void MenuSystem::StartPadChoice() {
    padChoiceOpen = true;
    waitForRelease = true;
    // The current pad is noted so the destructor or a cancel can store it back.
    savedPad = g_systemData ? g_systemData->values().padNumber : -1;
    SetJoypad(-1);
}

void MenuSystem::UpdatePadChoice() {
    if (WaitingForRelease()) return;
    if (padChoiceDone) {
        if (!CaptureInputHeld()) {
            padChoiceDone = false;
            padChoiceOpen = false;
        }
        return;
    }
    const int count = PadCount();
    bool found = false;
    int chosen = 0;
    // Scans pads from 1. A pressed XInput pad, or the last pad, is chosen at once; another pressed
    // pad is chosen at the next idle pad after it. With three pads and only pad 2 pressed, pad 3
    // being idle chooses 2.
    for (int pad = 1; pad <= count && chosen == 0; ++pad) {
        if (gamelib::GetPadInput(pad) != 0) {
            candidatePad = pad;
            found = true;
            gamelib::GetPadNames(pad, &padInstanceName, &padProductName);
            if (gamelib::IsXInputPad(pad) || pad == count) chosen = pad;
        } else if (found) {
            chosen = candidatePad;
        }
    }
    if (chosen != 0) {
        padChoiceDone = true;
        if (g_keyConfig && g_systemData) SetJoypad(candidatePad);
        // The chosen pad becomes the one restored, so closing the menu keeps it.
        savedPad = chosen;
        controllerPanel.Initialize();
        return;
    }
    // Any other input, such as a key or the mouse, cancels the choice and stores the old pad back;
    // the notice closes once everything is released.
    if (CaptureInputHeld()) {
        padChoiceDone = true;
        SetJoypad(savedPad);
        candidatePad = g_systemData ? g_systemData->values().padNumber : -1;
    }
}

void MenuSystem::StartPadCapture(int event) {
    padCaptureOpen = true;
    waitForRelease = true;
    padButtonNotice.SetText(std::u16string(u"「") + PadConfigRow::LabelOf(event) + u"」",
                            u"に設定するボタンを押してください", u"");
    captureAction = static_cast<int>(PadConfigRow::ActionOf(event));
    savedPad = g_systemData ? g_systemData->values().padNumber : -1;
    SetJoypad(-1);
}

void MenuSystem::UpdatePadCapture() {
    if (WaitingForRelease()) return;
    if (padCaptureDone) {
        if (!CaptureInputHeld()) {
            padCaptureDone = false;
            padCaptureOpen = false;
        }
        return;
    }
    // Read from the pad noted in savedPad, since the setting is -1 during the capture; with no pad
    // (0 or less) nothing binds.
    const uint32_t bits = savedPad > 0 ? gamelib::GetPadInput(savedPad) : 0;
    // The four lowest bits are the directions: they never bind.
    for (int bit = 4; bit < 32; ++bit) {
        const uint32_t mask = uint32_t(1) << bit;
        if (!(bits & mask)) continue;
        if (g_keyConfig && g_systemData)
            g_keyConfig->SetPadButton(savedPad, static_cast<KeyAction>(captureAction),
                                      static_cast<int>(mask));
        SetJoypad(savedPad);
        padCaptureDone = true;
        controllerPanel.Initialize();
        return;
    }
    // Directions alone, a key or the mouse end the capture without binding anything.
    if (bits != 0 || CaptureInputHeld()) {
        padCaptureDone = true;
        SetJoypad(savedPad);
    }
}

AbsMenu* MenuSystem::OpenPanel(ScreenRect* box) {
    switch (currentTab) {
        case kTabVolume:
            *box = MenuSystemVolume::kBox;
            return &volumePanel;
        case kTabTextSpeed:
            *box = MenuSystemTextSpeed::kBox;
            return &textSpeedPanel;
        case kTabScreen:
            *box = MenuSystemWindowSize::kBox;
            return &windowSizePanel;
        case kTabKeys:
            *box = MenuSystemKey::kBox;
            return &keyPanel;
        // Asks the pad count each time rather than reading hasController.
        case kTabPad:
            if (PadCount() != 0) {
                *box = MenuSystemController::kBox;
                return &controllerPanel;
            }
            *box = MenuSystemNoController::kBox;
            return &noControllerPanel;
        default:
            *box = {0, 0, 0, 0};
            return nullptr;
    }
}

void MenuSystem::Dim(ScreenRect leftOut) const {
    // Black at level 76 over the screen.
    gamelib::BlendGuard dim(gamelib::kBlendAlpha, 76);
    // Everything but leftOut is filled; an empty leftOut dims the whole screen.
    FillBoxExcept({0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight},
                  gamelib::MakeColor(0, 0, 0), {leftOut});
}

void MenuSystem::Draw() {
    if (!armed) return;
    // The panel is opaque: the dimming leaves it out.
    ScreenRect box;
    OpenPanel(&box);
    // The dimming skips the panel's box, and the panel is drawn over it afterwards.
    Dim(box);
    DrawContent();
}

void MenuSystem::DrawBackdrop() {
    // The whole screen is dimmed; the opaque panel, drawn later by DrawContent, covers its part.
    if (armed) Dim({0, 0, 0, 0});
}

void MenuSystem::DrawContent() {
    if (!armed) return;
    ScreenRect box;
    if (AbsMenu* panel = OpenPanel(&box)) panel->Draw();
    for (int i = 0; i < 5; ++i) tabs[i]->Draw();
    if (fromTitle) {
        closeIcon.Draw();
    } else {
        tabs[5]->Draw();
        tabs[6]->Draw();
        // The fade applies only to the command button; the guard ends with this block, so the
        // modal below is drawn without it.
        gamelib::BlendGuard fade(gamelib::kBlendAlpha, commandAlpha);
        commandButton.Draw();
    }

    // At most one modal is drawn, on top of everything, in the priority order UpdateModal uses.
    if (saveFailOpen)
        saveFailNotice.Draw();
    else if (sizeQuestionOpen)
        sizeQuestion.Draw();
    else if (suspendQuestionState == 1)
        suspendQuestion.Draw();
    else if (suspendQuestionState == 2)
        overwriteQuestion.Draw();
    else if (titleQuestionOpen)
        titleQuestion.Draw();
    else if (keyCaptureOpen)
        keyNotice.Draw();
    else if (padChoiceOpen)
        padChoiceNotice.Draw();
    else if (padCaptureOpen)
        padButtonNotice.Draw();
}

void MenuSystem::RestoreGraphics() {
    volumePanel.RestoreGraphics();
    // All four yes/no questions are restored, including those not open now.
    for (MenuDialogYesNo* q : {&sizeQuestion, &suspendQuestion, &overwriteQuestion, &titleQuestion})
        q->RestoreGraphics();
    saveFailNotice.RestoreGraphics();
    commandButton.RestoreGraphics();
}

}  // namespace halvenne
