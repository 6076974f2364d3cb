// A stand-in for the girlfriend's picture layer until it is built: it takes her commands so the
// script goes on, and shows nothing of her yet.
#pragma once

namespace halvenne {

class ADVEngine;

class StandInGirlfriendLayer {
  public:
    StandInGirlfriendLayer(int x, int y) : x(x), y(y) {}

    // Takes GirlfriendShow, GirlfriendFace and GirlfriendDel (the engine books what she shows).
    void Update(ADVEngine& engine);
    void Draw() const;

    int x, y;
    // The composed pictures the scene hands over on entry (0 when absent).
    int face = 0, body = 0, psFace = 0;
};

}  // namespace halvenne
