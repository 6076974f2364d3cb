// Guards for the draw state: each saves the part of the state it guards when it is made, may
// change it, and puts back what it saved when it ends, on every road out of a scope.
//
// Drawing into an off-screen is the usual case: the target, blend and brightness the caller
// had must hold again afterwards, whatever the drawing in between set.
#pragma once

#include <algorithm>

#include "gamelib/Graphics.h"
#include "gamelib/UniqueHandle.h"

namespace gamelib {

// Blend mode and level.
class BlendGuard {
  public:
    BlendGuard() { GetBlend(&mode_, &level_); }
    BlendGuard(BlendMode mode, int level) : BlendGuard() { SetBlend(mode, level); }
    ~BlendGuard() { SetBlend(mode_, level_); }
    BlendGuard(const BlendGuard&) = delete;
    BlendGuard& operator=(const BlendGuard&) = delete;

  private:
    BlendMode mode_ = kBlendAlpha;
    int level_ = 255;
};

// Brightness of the three colour channels.
class BrightnessGuard {
  public:
    BrightnessGuard() { GetBrightness(&r_, &g_, &b_); }
    BrightnessGuard(int r, int g, int b) : BrightnessGuard() { SetBrightness(r, g, b); }
    ~BrightnessGuard() { SetBrightness(r_, g_, b_); }
    BrightnessGuard(const BrightnessGuard&) = delete;
    BrightnessGuard& operator=(const BrightnessGuard&) = delete;

  private:
    int r_ = 255, g_ = 255, b_ = 255;
};

// The draw target with its draw area (setting a target resets the area, so both are saved).
// A target that was released while the guard lived cannot come back: drawing then goes to
// the back buffer, as after releasing the current target.
class DrawTargetGuard {
  public:
    DrawTargetGuard() : target_(GetDrawTarget()) { areaSet_ = GetDrawArea(&x1_, &y1_, &x2_, &y2_); }
    // Like SetDrawTarget: an invalid handle leaves the target as it was.
    explicit DrawTargetGuard(int target) : DrawTargetGuard() { SetDrawTarget(target); }
    explicit DrawTargetGuard(ScreenRef target) : DrawTargetGuard(target.get()) {}
    ~DrawTargetGuard() {
        if (!SetDrawTarget(target_)) {
            SetDrawTarget(kBackBuffer);
            return;
        }
        if (areaSet_) SetDrawArea(x1_, y1_, x2_, y2_);
    }
    DrawTargetGuard(const DrawTargetGuard&) = delete;
    DrawTargetGuard& operator=(const DrawTargetGuard&) = delete;

  private:
    int target_;
    bool areaSet_ = false;
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

// The draw area, narrowed to a rectangle [x1,x2)x[y1,y2) for the guard's life: drawing reaches
// only where both the rectangle and the area set before allow. Afterwards the area is the one
// set before, or none.
class DrawAreaGuard {
  public:
    DrawAreaGuard(int x1, int y1, int x2, int y2) {
        areaSet_ = GetDrawArea(&x1_, &y1_, &x2_, &y2_);
        if (areaSet_) {
            x1 = std::max(x1, x1_);
            y1 = std::max(y1, y1_);
            x2 = std::min(x2, x2_);
            y2 = std::min(y2, y2_);
        }
        // Rectangles that do not meet leave an empty area, not one with its corners swapped.
        SetDrawArea(x1, y1, std::max(x1, x2), std::max(y1, y2));
    }
    ~DrawAreaGuard() {
        if (areaSet_)
            SetDrawArea(x1_, y1_, x2_, y2_);
        else
            ResetDrawArea();
    }
    DrawAreaGuard(const DrawAreaGuard&) = delete;
    DrawAreaGuard& operator=(const DrawAreaGuard&) = delete;

  private:
    bool areaSet_ = false;
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

}  // namespace gamelib
