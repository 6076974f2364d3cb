// The heart gauge: heart points as a number of tens and five hearts of two points each, in the
// HUD form at the top right of several scenes or in the couple-card form.
#pragma once

#include <array>
#include <string>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

class PartsHeartGauge {
  public:
    // The HUD form at (602, 0): invisible, taking the current heart points at its first
    // update without stepping.
    PartsHeartGauge();
    // The card form at (162, 400): visible at full level, showing the value as it is given
    // (not clamped) under "<name>ちゃんとの親密度", the name as the name field would hold it.
    PartsHeartGauge(int value, const std::u16string& name);

    // Card form: shows clamp(value, 2, 10) under the new name.
    void SetCard(int value, const std::u16string& name);
    // HUD form, once per update: fades in while the engine asks for the gauge, steps the shown
    // value one even value every ten updates toward the heart points with flares, and fades
    // out 90 updates after it was dismissed once the stepping and the flares are over.
    void Update();
    void Draw() const;

    gamelib::SharedPicture heartPicture;
    gamelib::SharedPicture flarePicture;
    gamelib::SharedPicture bigFlarePicture;
    gamelib::SharedFont numberFont;
    gamelib::SharedFont labelFont;
    std::u16string numberText;
    int numberWidth = 0;
    int numberHeight = 0;
    std::u16string labelText;
    int labelWidth = 0;
    bool started = false;
    int shownValue = 0;
    int stepCounter = 0;
    // Per heart: full-heart flare, right-half flare, left-half flare; 0 off, else running.
    std::array<int, 5> flareA = {};
    std::array<int, 5> flareB = {};
    std::array<int, 5> flareC = {};
    int bigFlare = 0;
    bool visible = false;
    int idleCounter = 0;
    int alpha = 0;
    bool hudForm = true;
    int x = 602;
    int y = 0;

  private:
    void LoadPictures();
    void MeasureNumber(int heartPoints);
    void StepDown(int heartPoints);
    void StepUp(int heartPoints);
    bool AnyFlare() const;
};

}  // namespace halvenne
