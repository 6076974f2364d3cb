// The girlfriend on the date screen: her picture composed from the looks the player chose,
// fed by GirlfriendShow, GirlfriendFace and GirlfriendDel, with her appearing and
// disappearing transitions.
#pragma once

#include "adv/ADVStandingTransitions.h"
#include "adv/PartsADV彼女立ち絵.h"
#include "gamelib/UniqueHandle.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {

class ADVEngine;

// Hidden, appearing, shown (her picture or its static silhouette) or disappearing, with the
// character slots' rules: while a transition of hers runs she takes no command. She uses the
// shared character scale but never sets it. In PS mode she wears the second face. A click
// never cuts her transition short. Main thread only.
class ADVGirlfriendLayer : public ADVStandingTransitions<PartsADV彼女立ち絵> {
  public:
    ADVGirlfriendLayer() = default;

    // Once per pass of the scene, after the character slots.
    void Update(ADVEngine& engine);
    // The picture or static silhouette when shown, then the running transition over it.
    void Draw() const;
    // RestoreGraphics renders the screens of the running parts again: call it after a graphics
    // reset once her pictures are drawn again.

    // The couple's named screens, handed over by the scene on entry (none when absent).
    gamelib::SharedScreen body;
    gamelib::SharedScreen expression;
    gamelib::SharedScreen normalExpression;
    gamelib::SharedScreen psExpression;
    // Column of the face picture in cells of 480x311; her face picture holds one.
    int face = 0;
    int x = 400;
    int y = gamelib::kWorkScreenHeight;

  protected:
    std::unique_ptr<PartsADV彼女立ち絵> MakePart(PartKind kind, float seconds,
                                                 bool fadingIn) override;

  private:
    void TakeShow(ADVEngine& engine);
    void TakeDelete(ADVEngine& engine);
};

}  // namespace halvenne
