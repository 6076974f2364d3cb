// The title character's entrance: a slanted pink silhouette of the picture, revealed in vertical
// strips of 24 pixels from the centre outwards and then taken away strip by strip.
#pragma once

#include <vector>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

// The silhouette is the source turned by -0.6 radian in a square of the source's diagonal; the
// owner draws the strip screen turned back by +0.6 over the plain picture, so the character
// stands upright and the strips run slanted. The square of a large picture is far larger than
// the screen (a tall one's would take hundreds of megabytes), so its two screens hold only the
// part of the square that can reach the work screen.
class StripePicture {
  public:
    static constexpr int kStripWidth = 24;
    enum State { kOpening = 0, kOpened = 1, kClosing = 2 };

    struct Strip {
        int step = 0;
        int width = 0;
    };

    // The picture shares the source with the caller.
    explicit StripePicture(gamelib::SharedPicture source);
    StripePicture(const StripePicture&) = delete;
    StripePicture& operator=(const StripePicture&) = delete;

    // One opening step: two more strips on each side start growing, every growing strip
    // widens; once the outermost right strip is full all become exactly 24 wide and the
    // state turns to opened (the strip screen keeps what it shows).
    void OpenStep();
    // One closing step: one more strip on each side starts shrinking towards its cell's left
    // edge; nothing once every strip is gone. The owner sets the closing state.
    void CloseStep();
    // Renders the silhouette again, and the strip screen as the last step left it: the
    // opening's strips, the full silhouette once opened, or the closing's strips.
    void RestoreGraphics();
    // Draws the strip screen turned back upright over the character picture at (x, y), in the
    // current draw state.
    void Draw() const;

    // Opening and closing widths of a strip at its step.
    static int OpenWidth(int step);
    static int CloseWidth(int step);

    // Whether the closing has taken every strip away (the outermost right strip goes last).
    bool Gone() const { return state == kClosing && strips.back().width < 1; }
    int half() const { return static_cast<int>(strips.size()) / 2; }
    // The left edge of the cell a strip owns.
    int CellLeft(int i) const;

    int x = 32, y = 38;
    gamelib::ScreenHandle pictureScreen;
    gamelib::ScreenHandle stripScreen;
    gamelib::SharedPicture source;
    int d = 0;
    int w = 0, h = 0;
    // The part of the square the two screens hold: shownWidth x shownHeight pixels at
    // (shownLeft, shownTop) in it.
    int shownLeft = 0, shownTop = 0, shownWidth = 0, shownHeight = 0;
    std::vector<Strip> strips;
    int progress = 1;
    int state = kOpening;

  private:
    // A column of the silhouette copied onto the strip screen.
    struct Column {
        int left = 0;
        int width = 0;
    };

    // The part of the square that the owner's draw can bring onto the work screen.
    void FindShownPart();
    void RenderSilhouette();
    // Copies a column onto the strip screen, which is the draw target, and notes it.
    void DrawStrip(int left, int width);

    // The columns the strip screen shows, in the order they were drawn since it was last
    // cleared: a graphics reset empties the screen, and the opening and the closing each draw
    // their strips at places of their own, which the strips' widths alone do not tell.
    std::vector<Column> shown_;
};

}  // namespace halvenne
