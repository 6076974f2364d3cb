// A stand-in first scene that shows the start-up picture until the copyright scene exists.
#pragma once

#include "frame/AbsScene.h"

namespace halvenne {

// Stays the current scene for good and draws "data/img/system_bg.png" when it can be read
// (a black screen otherwise). It takes the copyright scene's kind and is replaced by that
// scene in GameMain as soon as it is built.
class StandInFirstScene : public AbsScene {
  public:
    StandInFirstScene();
    ~StandInFirstScene() override;

    void OnEnter() override;
    AbsScene* Update() override { return this; }
    void Draw() override;

  private:
    int picture_ = -1;
};

}  // namespace halvenne
