// The date's backlog: it records every chunk the date screen enters, with its speaker and its
// whole text, and shows the recorded chunks in a scrollable window over the date.
#pragma once

#include <deque>
#include <memory>

#include "adv/BacklogEntry.h"
#include "frame/AbsMenu.h"
#include "gamelib/UniqueHandle.h"
#include "ui/PartsADVTextBoxCommandButton.h"
#include "ui/ScrollBar.h"

namespace halvenne {

class ADVEngine;

// Handed on from one of the date's scenes (the date, the girlfriend's looks, the opening) to the
// next, so the record lives as long as the play. The date that holds it lends it its modes;
// it calls Update once per pass while the window is closed (recording) and once per update
// while the modes' backlogOpen is set (scrolling and closing). The entry on screen, the
// newest, is recorded but never shown.
class MenuADVバックログ : public AbsMenu {
  public:
    static constexpr int kMaxEntries = 500;
    // The text panel: a left press outside it closes the window.
    static constexpr ScreenRect kPanel = {51, 18, 749, 522};
    static constexpr int kViewHeight = 503;
    static constexpr ScreenRect kTrack = {727, 17, 745, 523};
    // Where the first entry of the view stands, and the view's height for the visible range.
    static constexpr int kEntryX = 55, kEntryTop = 22, kVisibleHeight = 504;
    // Space between two entries.
    static constexpr int kGap = 10;

    MenuADVバックログ();

    // The modes of the date that holds the window, which closing it clears; null when it is
    // handed on (then the window reads as closed). The date takes them back before it goes.
    void LendModes(ADVModes* modes);

    // Opening (scrolled to the bottom), open (scroll bar, close button, closing), or
    // recording a chunk newly entered.
    void Update() override;
    // Only while the window is open: the dimmed screen and panel, then the content.
    void Draw() override;
    // The two halves, for an owner that keeps the still date with the dimming drawn over it.
    void DrawBackdrop();
    void DrawContent();
    // Renders the pink name card and the close button's pictures again.
    void RestoreGraphics();

    gamelib::SharedSound cancelSound;
    bool opened = false;
    int lastLoggedChunk = -1;
    std::deque<std::unique_ptr<BacklogEntry>> entries;  // oldest first
    int scrollOffset = 0;
    int firstVisible = 0, lastVisible = -1;
    ScrollBar scrollBar;
    PartsADVTextBoxCommandButton closeButton;
    // The column's positions: where the next entry goes and the top of the oldest kept one.
    int nextY = 0;
    int baseY = 0;

  private:
    bool IsOpen() const { return modes_ && modes_->backlogOpen; }
    void Open();
    void UpdateOpen();
    void Record(ADVEngine& engine);
    void Close();
    // The entries the view shows at scrollOffset: from the one reaching the view's top to the
    // last that starts inside it, never the newest.
    void ComputeVisibleRange();
    // Whether the entries (but the newest) are taller than the view.
    bool Scrolls() const;

    ADVModes* modes_ = nullptr;
};

}  // namespace halvenne
