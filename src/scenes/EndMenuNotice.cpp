// The notice line's rise, hold and fall, timed in seconds of the update rate.
#include "scenes/EndMenuNotice.h"

#include <algorithm>

#include "frame/FontTable.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/Font.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"

namespace halvenne {

namespace {

constexpr FontId kNoticeFont = 16;
constexpr uint32_t kNoticeColour = gamelib::MakeColor(178, 71, 125);

// Seconds at which the line stops rising, starts falling and is gone. The times are compared
// in single precision, which gives the 23, 45 and 12 steps at 30 updates a second.
constexpr float kRiseEnd = 0.7f;
constexpr float kHoldEnd = 2.2f;
constexpr float kFallEnd = 2.6000001f;
// Per second: 255 levels in 0.7 s and 20 pixels up while rising; 255 levels in 0.4 s and
// 20 pixels a second while falling.
constexpr float kRiseAlpha = 364.28571f;
constexpr float kRiseY = 28.571428f;
constexpr float kFallAlpha = 637.5f;
constexpr float kFallY = 20.0f;

float UpdatesPerSecond() {
    return g_systemData ? std::max(1.0f, g_systemData->fps)
                        : static_cast<float>(gamelib::kUpdatesPerSecond);
}

}  // namespace

EndMenuNotice::EndMenuNotice() : font(GetFontHandle(kNoticeFont)) {}

void EndMenuNotice::SetText(const std::u16string& newText) {
    text = newText;
    y = kStartY;
    alpha = 0.0f;
    stepCount = 0;
    phase = kRising;
    x = kRightEdge - gamelib::GetStringWidth(text, font);
}

void EndMenuNotice::Update() {
    if (phase == kDone) return;
    const float fps = UpdatesPerSecond();
    const float t = static_cast<float>(stepCount) / fps;
    switch (phase) {
        case kRising:
            alpha += kRiseAlpha / fps;
            y -= kRiseY / fps;
            if (t > kRiseEnd) phase = kHolding;
            break;
        case kHolding:
            if (t > kHoldEnd) phase = kFalling;
            break;
        default:
            alpha -= kFallAlpha / fps;
            y -= kFallY / fps;
            if (t > kFallEnd) phase = kDone;
            break;
    }
    ++stepCount;
}

void EndMenuNotice::Draw() const {
    if (phase == kDone) return;
    // The level rises above 255 while rising; the library clamps it.
    gamelib::BlendGuard blend(gamelib::kBlendAlpha, static_cast<int>(alpha));
    gamelib::DrawString(x, static_cast<int>(y), text, kNoticeColour, font);
}

}  // namespace halvenne
