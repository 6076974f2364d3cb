// The stand-in title screen: the start-up picture with the title's character and logo and a
// prompt; a click or the decide key starts a new date.
#pragma once

#include "frame/AbsScene.h"

namespace halvenne {

// A left click or the decide key pressed in this update: what leaves either stand-in screen.
bool StandInDecidePressed();

class StandInTitleScene : public AbsScene {
  public:
    StandInTitleScene();
    NextScene Update() override;
    void Draw() override;

  private:
    int picture_;
    int character_;
    int logo_;
};

}  // namespace halvenne
