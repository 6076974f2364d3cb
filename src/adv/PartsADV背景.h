// The plain background picture, and the base of the transitions from one background to the next.
#pragma once

#include <array>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

// A background part shows the source rectangle of a cached background screen stretched over
// the whole work screen. Variants run a transition first; once finished every part draws the
// plain picture. The part shares its screen with the background cache.
class PartsADV背景 {
  public:
    // rect is x1, y1, x2, y2 in picture pixels, straight from the script: it is kept as
    // ClampRect gives it.
    PartsADV背景(const gamelib::SharedScreen& screen, const std::array<int, 4>& rect);

    // Script numbers can be anything. Each coordinate is held within ±kCoordinateLimit, far
    // beyond any picture, so that every size and position computed from them fits an int.
    static constexpr int kCoordinateLimit = 1 << 20;
    static std::array<int, 4> ClampRect(const std::array<int, 4>& rect);
    virtual ~PartsADV背景() = default;

    // One update. The plain picture is finished on its first one.
    virtual void Update();
    virtual void Draw() const;
    // Cuts the transition short; from now on the plain picture is drawn.
    void Finish() { finished = true; }

    gamelib::SharedScreen screen;
    std::array<int, 4> sourceRect;
    bool finished = false;

  protected:
    // The source rectangle stretched over the whole work screen in the current blend mode.
    void DrawPlain() const;
    // A white box over the whole screen at a blend level; the blend mode is restored.
    static void DrawWhiteBox(int level);
    // Every transition ends: a part still running this many updates after its start is
    // finished whatever its counters say (float steps and odd picture sizes can otherwise
    // leave one a step short for ever).
    void ArmGuard(float nominalFrames);
    void CountGuard();

  private:
    int guardLeft_ = -1;
};

}  // namespace halvenne
