// The tutorial before the first date: four pages on automatic saving and the suspend save in a
// paged dialog over the standing light particles; ＯＫ on the last page records that it was
// seen and starts the date. The title music plays on.
#pragma once

#include "frame/AbsScene.h"
#include "gamelib/UniqueHandle.h"
#include "scenes/ParticleBackdrop.h"
#include "ui/MenuDialogTutorial.h"

namespace halvenne {

class SceneTutorial : public AbsScene {
  public:
    static constexpr int kPages = 4;

    explicit SceneTutorial(const ParticleBackdrop& backdrop);

    // ＯＫ: the tutorial is marked seen (written with the settings) and the date starts.
    // 次へ and 戻る turn the pages.
    NextScene Update() override;
    void Draw() override;
    void RestoreGraphics() override;

    ParticleBackdrop backdrop;
    gamelib::SharedPicture background;
    MenuDialogTutorial tutorial;
    int page = 1;

  private:
    void ShowPage(int newPage);
};

}  // namespace halvenne
