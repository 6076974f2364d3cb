// The system menu: a column of tabs on the right, one settings panel at a time on the left, the
// questions of the size change, the suspend save and the return to the title, and the key and
// pad captures.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "frame/AbsMenu.h"
#include "gamelib/UniqueHandle.h"
#include "ui/MenuDialog.h"
#include "ui/MenuDialogOk.h"
#include "ui/MenuDialogYesNo.h"
#include "ui/MenuSystemController.h"
#include "ui/MenuSystemKey.h"
#include "ui/MenuSystemNoController.h"
#include "ui/MenuSystemTextSpeed.h"
#include "ui/MenuSystemVolume.h"
#include "ui/MenuSystemWindowSize.h"
#include "ui/ObjMenuTabButton.h"
#include "ui/Obj設定アイコンボタン.h"
#include "ui/PartsADVTextBoxCommandButton.h"

namespace halvenne {

// The owner (the title or the date) opens the menu by setting its flag that the menu is open,
// calls Update and Draw every frame while it is set, and the menu clears it when it closes.
// Every control of the menu and its panels posts into this menu's queue. The settings change
// at once and are saved by their owners; the key assignments when the game ends. Nothing here
// writes a file but the suspend save.
class MenuSystem : public AbsMenu {
  public:
    // Tabs: 0 the tab list, 19..23 a panel (the tab's event), 24 and 44 the suspend and title
    // questions.
    enum Tab {
        kTabList = 0,
        kTabVolume = 19,
        kTabTextSpeed = 20,
        kTabScreen = 21,
        kTabKeys = 22,
        kTabPad = 23,
        kTabSuspend = 24,
        kTabBackToTitle = 44,
    };
    static constexpr int kTabCount = 7;
    static constexpr int kCloseIconId = 5;
    static constexpr int kFirstPanelId = 7;
    // The tab column: tab button i (0 at the top) spans kTabLeft..kTabRight and
    // kTabTop + kTabPitch * i for kTabHeight rows.
    static constexpr int kTabLeft = 570, kTabRight = 765, kTabTop = 285, kTabPitch = 34,
                         kTabHeight = 32;
    // The middle of tab button i, where a pointer aims to press it.
    static constexpr ScreenPoint TabCentre(int i) {
        return {(kTabLeft + kTabRight) / 2, kTabTop + kTabPitch * i + kTabHeight / 2};
    }

    // From the title: five tabs and the close icon. From the date: seven tabs (中断セーブ and
    // タイトルに戻る too) and the command button that reads "戻る", which follows the date's
    // modes. open is the owner's flag that the menu is open; it and the modes outlive the menu.
    MenuSystem(bool fromTitle, bool& open, const ADVModes* dateModes = nullptr);
    // A capture or pad choice still open gives the pad it took away back to the settings, so
    // a quit in the middle of one does not store "no pad".
    ~MenuSystem() override;

    // Re-arms the menu on its current tab: the command button's label, the grid (the tab
    // column merged with the panel's), the cursor on the tab column when the last decide came
    // from keys; the volume and controller panels refresh.
    void Initialize() override;
    void Update() override;
    // Nothing until the menu is armed; then the screen dimmed around the open panel, the
    // panel, the tabs and the open question or notice.
    void Draw() override;
    // Draw in two halves for an owner that stands still under the menu and keeps what it drew
    // under it: the dimming over the whole screen, which depends on nothing of the menu but
    // its being armed, and the rest.
    void DrawBackdrop();
    void DrawContent();
    // Renders the panels' frame and the questions' buttons again.
    void RestoreGraphics();

    // One frame of the open question, notice or capture; false when none is open.
    bool UpdateModal();

    // The tab id of a panel's event (19..23 give 0..4).
    static int TabIdOf(int tab) { return tab - kTabVolume; }

    gamelib::SharedSound cancelSound;
    bool fromTitle;
    bool& open;
    bool armed = false;
    bool returnToTitle = false;
    int currentTab = kTabList;
    std::array<std::unique_ptr<ObjMenuTabButton>, kTabCount> tabs;
    Obj設定アイコンボタン closeIcon;
    MenuSystemVolume volumePanel;
    MenuSystemTextSpeed textSpeedPanel;
    MenuSystemWindowSize windowSizePanel;
    MenuSystemKey keyPanel;
    bool hasController = false;
    MenuSystemNoController noControllerPanel;
    MenuSystemController controllerPanel;
    MenuDialogYesNo sizeQuestion;
    MenuDialogYesNo suspendQuestion;
    MenuDialogYesNo overwriteQuestion;
    MenuDialogYesNo titleQuestion;
    bool sizeQuestionOpen = false;
    int suspendQuestionState = 0;  // 0 closed, 1 suspend question, 2 overwrite question
    bool titleQuestionOpen = false;
    // The suspend save could not be written: the menu stays, the date goes on. Its lines say
    // why (SaveFailureLines) once a save has failed.
    MenuDialogOk saveFailNotice;
    bool saveFailOpen = false;
    MenuDialog padChoiceNotice;
    std::u16string padInstanceName;
    std::u16string padProductName;
    int savedPad = -1;
    int candidatePad = -1;
    bool padChoiceDone = false;
    bool padChoiceOpen = false;
    MenuDialog padButtonNotice;
    int captureAction = 0;
    bool padCaptureOpen = false;
    bool padCaptureDone = false;
    MenuDialog keyNotice;
    int keyAction = 0;
    int firstKey = 0;
    int secondKey = 0;
    bool keyCaptureOpen = false;
    bool keyCaptureStarted = false;
    bool waitForRelease = false;
    int deferredEvent = 0;
    PartsADVTextBoxCommandButton commandButton;
    int commandAlpha = 255;

  private:
    // The tab list alone (one column), or the tab column without the open tab merged to the
    // right of that tab's panel.
    void BuildGrid(int tab);
    AbsMenu& PanelOf(int tab);
    AbsMenu& PadPanel();
    void UpdateTabs();
    // The cursor to (column, row) when the last decide came from keys or pad.
    void KeyCursorTo(int column, int row);
    void OpenTab(int tab);
    // The panel the current tab shows and its box; null (and an empty box) on the tab list.
    AbsMenu* OpenPanel(ScreenRect* box);
    void Dim(ScreenRect leftOut) const;
    void Close();
    // Back to the tab list with the cursor on a row.
    void BackToList(int row);
    // The pad panel follows pads plugged in or out while its tab is open.
    void CheckPadCount();
    void HandleEvent(int event);
    void OpenSizeQuestion(int deferred);
    // The end of the suspend and title questions: back to the tab they came from, or to the
    // tab list with the cursor on the row.
    void ReturnFromQuestion(int row);
    void WriteSuspendSave();

    void StartKeyCapture(int event);
    void StartPadChoice();
    void StartPadCapture(int event);
    void UpdateKeyCapture();
    void UpdatePadChoice();
    void UpdatePadCapture();
    void CommitKeys();
    // The release wait of the captures: true while input is still held.
    bool WaitingForRelease();
};

// Whether keyboard, pad or mouse input is held, or was pressed in this update and already let go
// (what the captures wait on and start with).
bool CaptureInputHeld();

}  // namespace halvenne
