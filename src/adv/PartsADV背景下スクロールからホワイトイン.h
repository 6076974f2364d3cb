// A close-up view panning down a tall picture, then a white flash onto the plain picture.
#pragma once

#include "adv/PartsADV背景.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class PartsADV背景下スクロールからホワイトイン : public PartsADV背景 {
  public:
    PartsADV背景下スクロールからホワイトイン(const gamelib::SharedScreen& screen,
                                             const std::array<int, 4>& rect, float seconds);
    void Update() override;
    void Draw() const override;

    float scrollSeconds;
    int scrollFrames = 0;
    float whiteSeconds;
    int phase = 0;  // 0 scrolling, 1 white falling away
    int pictureWidth = 0;
    int pictureHeight = 0;
    int viewWidth = 0;
    int viewHeight = 0;
    int offset = 0;
    int angle = 0;
    float aspect;
};

}  // namespace halvenne
