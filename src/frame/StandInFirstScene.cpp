// The stand-in first scene: the start-up picture on an otherwise empty screen.
#include "frame/StandInFirstScene.h"

#include "gamelib/Graphics.h"

namespace halvenne {

StandInFirstScene::StandInFirstScene() : AbsScene(kSceneCopyright) {}

StandInFirstScene::~StandInFirstScene() {
    if (picture_ != gamelib::kNoHandle) gamelib::ReleasePicture(picture_);
}

void StandInFirstScene::OnEnter() {
    if (picture_ == gamelib::kNoHandle) picture_ = gamelib::LoadPicture("data/img/system_bg.png");
}

void StandInFirstScene::Draw() {
    if (picture_ != gamelib::kNoHandle) gamelib::DrawPicture(0, 0, picture_, true);
}

}  // namespace halvenne
