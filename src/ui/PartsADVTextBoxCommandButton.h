// One button of the date's command strip (auto, skip, backlog, system menu, hide the text box),
// also used alone as the close button of the backlog and of the system menu.
#pragma once

#include <string>

#include "frame/KeyAssignSet.h"
#include "gamelib/UniqueHandle.h"
#include "ui/ADVModes.h"

namespace halvenne {

class AbsControlWindow;

// Kinds 0..4: "オート" posts 9, "スキップ" 10, "バックログ" 11, "システム" 5, "枠非表示" 12 to the
// owner window, from a left click on the 96x22 button, its keyboard key or its pad button (on
// a pad the cancel button hides the text box). While auto or skip runs no button reacts; the
// skip button is greyed on a chunk the player has not read. The label reads "停止" while its
// own mode runs and "戻る" while its own overlay is open; under it stands the key bound to it
// as "[name]". The modes are its owner's; the engine, settings and key table are the game's
// globals; without them a button is idle and takes no input.
class PartsADVTextBoxCommandButton {
  public:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 22;
    static constexpr int kKinds = 5;

    // The shared pictures are made when missing and rendered again by every new button. The
    // modes, when given, outlive the button (or are taken away before they go); without them
    // every mode reads as off.
    PartsADVTextBoxCommandButton(int kind, int x, int y, AbsControlWindow* owner,
                                 const ADVModes* modes = nullptr);

    // Once per update of the owner: the skip button's read state, the texts, then the input.
    // With takeInput false only the state and texts are refreshed (a further pass of an
    // update whose presses were already acted on). True when an event was posted.
    bool Update(bool takeInput = true);
    void Draw() const;
    // Label and key hint from the modes and the current key binding; each text is measured
    // again only when it changed.
    void RefreshLabel();
    // Renders the three buttons' shared pictures again (after a graphics reset).
    void RestoreGraphics();

    // The strip's own look-ups, per kind.
    static KeyAction KeyboardAction(int kind);
    static KeyAction PadAction(int kind);
    static int EventCode(int kind);

    bool enabled = true;
    int kind;
    int x, y;
    gamelib::SharedPicture
        normalPicture;  // 672x44: a column per kind, then the running and back cells
    gamelib::SharedScreen heroinePicture;  // the same in pink
    gamelib::SharedScreen invalidPicture;  // 480x22: the kinds' columns greyed
    std::u16string label;
    gamelib::SharedFont labelFont;
    int labelWidth = 0;
    int labelHeight = 0;
    std::u16string keyHint;
    gamelib::SharedFont keyHintFont;
    int keyHintWidth = 0;
    int keyHintHeight = 0;
    // What label and keyHint were made for (-1 before the first), so that a frame that changes
    // neither makes neither anew.
    int labelRunning = -1;
    int keyHintCode = -1;
    AbsControlWindow* ownerWindow;
    const ADVModes* modes;

  private:
    bool Hovered() const;
};

}  // namespace halvenne
