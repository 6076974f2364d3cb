// The click-wait marker: two soft rings that grow and fade in turn while the script waits for a
// click.
#pragma once

namespace halvenne {

class ClickWaitMarker {
  public:
    ClickWaitMarker(int x, int y) : x(x), y(y) {}

    void Update();
    // Back to one ring at its start; done whenever the script is not waiting at a Click.
    void Reset();
    // Pink in the heroine style, else blue.
    void Draw(bool heroineStyle) const;

    int x, y;
    int currentRing = 0;
    int ringAngle[2] = {80, 80};
    float ringRadius[2] = {0.0f, 0.0f};
    bool twoRings = false;
};

}  // namespace halvenne
