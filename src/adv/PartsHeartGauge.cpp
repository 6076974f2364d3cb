// The heart gauge's stepping, flares, fades and drawing.
#include "adv/PartsHeartGauge.h"

#include <algorithm>

#include "frame/CoupleData.h"
#include "frame/FontTable.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/SystemData.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "script/ADVEngine.h"

namespace halvenne {

namespace {

// The number and the label use the same font size.
constexpr int kFont = 14;
// These are the heart.png cells: 31×35 hearts with columns at 0 (empty), 31 (half) and 62 (full),
// a 43-wide tail at 93, and the pink row at y 35.
constexpr int kCell = 31, kCellH = 35;
constexpr int kHalfX = 31, kFullX = 62, kTailX = 93, kTailW = 43;
constexpr int kPinkRow = 35;
// Flares count from 1 in steps of 25, so each lasts 21 updates before reaching 510 and resetting
// to 0.
constexpr int kFlareEnd = 510;

int HeartPoints() {
    // With no system data the gauge shows 0 points.
    return g_systemData ? g_systemData->values().heartPoints : 0;
}

// The last digit of a value, as an index into the hearts; a negative value counts as 0 so it
// can never index outside them.
int LastDigit(int value) {
    // For example, 27 gives 7 and -3 gives 0.
    return std::max(value, 0) % 10;
}

// Fade level and glow level of a flare running at v (1..509): the heart fades out while its
// glow rises and falls.
int FadeLevel(int v) {
    // For example, v = 26 gives a fade of 229 and a glow of 26, while v = 476 gives 34 for both.
    return v <= 255 ? 255 - v : 510 - v;
}
int GlowLevel(int v) {
    return v <= 255 ? v : 510 - v;
}

}  // namespace

// This is the HUD form. shownValue is synced on the first Update because started is still false.
PartsHeartGauge::PartsHeartGauge() {
    LoadPictures();
    labelText = u"親密度";
    labelWidth = gamelib::GetStringWidth(labelText, labelFont);
    MeasureNumber(HeartPoints());
}

// This is the card form. Setting started means the first Update keeps the given value instead of
// syncing to the points. It shows fully opaque at once, at a fixed position.
PartsHeartGauge::PartsHeartGauge(int value, const std::u16string& name) {
    LoadPictures();
    labelText = NameAsTyped(name) + u"ちゃんとの親密度";
    labelWidth = gamelib::GetStringWidth(labelText, labelFont);
    MeasureNumber(HeartPoints());
    started = true;
    shownValue = value;
    visible = true;
    alpha = 255;
    hudForm = false;
    x = 162;
    y = 400;
}

void PartsHeartGauge::LoadPictures() {
    heartPicture = GetCachedImage("data/img/heart.png");
    flarePicture = GetCachedImage("data/img/heartflare.png");
    bigFlarePicture = GetCachedImage("data/img/bigheartflare.png");
    numberFont = GetFontHandle(kFont);
    // Both handles are the same font.
    labelFont = GetFontHandle(kFont);
}

// Only the tens are shown, so 47 gives "4". The to_string output is ASCII, so each char widens
// directly to char16_t.
void PartsHeartGauge::MeasureNumber(int heartPoints) {
    numberText = u"";
    for (char c : std::to_string(heartPoints / 10)) numberText += char16_t(c);
    gamelib::GetStringSize(numberText, numberFont, &numberWidth, &numberHeight);
}

void PartsHeartGauge::SetCard(int value, const std::u16string& name) {
    // The card always shows at least one full heart and at most five.
    shownValue = std::clamp(value, 2, 10);
    labelText = NameAsTyped(name) + u"ちゃんとの親密度";
    labelWidth = gamelib::GetStringWidth(labelText, labelFont);
}

bool PartsHeartGauge::AnyFlare() const {
    for (int k = 0; k < 5; ++k)
        if (flareA[k] || flareB[k] || flareC[k]) return true;
    return bigFlare != 0;
}

// Each unit is a half heart, and heart k covers the values 2k+1 and 2k+2. The loop runs until
// shownValue is even or reaches the target, so a step usually removes one whole heart. For
// example, from 8 the first pass sets flareB[3]. At 7 it finds flareB[3] set, swaps it for
// flareA[3] and stops at 6.
void PartsHeartGauge::StepDown(int heartPoints) {
    do {
        const int r = LastDigit(shownValue);
        if (shownValue % 2 != 0) {
            const int i = r / 2;
            if (flareB[i] != 0) {
                flareB[i] = 0;
                flareA[i] = 1;
            } else {
                flareC[i] = 1;
            }
        } else if (r != 0) {
            flareB[r / 2 - 1] = 1;
        } else if (shownValue >= 10) {
            flareB[4] = 1;
            bigFlare = 1;
        }
        --shownValue;
    } while (shownValue % 2 != 0 && shownValue > heartPoints);
}

// This mirrors StepDown. From 4 it sets flareC[2] at 5, then at 6 swaps it for flareA[2] and
// stops. Reaching a multiple of 10 lights every heart whole and starts the big flare.
void PartsHeartGauge::StepUp(int heartPoints) {
    do {
        const int c = shownValue + 1;
        const int r = LastDigit(c);
        if (c % 2 != 0) {
            flareC[r / 2] = 1;
        } else if (r != 0) {
            if (flareC[r / 2 - 1] != 0) {
                flareC[r / 2 - 1] = 0;
                flareA[r / 2 - 1] = 1;
            } else {
                flareB[r / 2 - 1] = 1;
            }
        } else if (c >= 10) {
            flareB.fill(0);
            flareC.fill(0);
            flareA.fill(1);
            bigFlare = 1;
        }
        shownValue = c;
    } while (shownValue % 2 != 0 && shownValue < heartPoints);
}

void PartsHeartGauge::Update() {
    const int points = HeartPoints();
    if (!started) {
        // The first update starts the display at the current points, so it does not step up from
        // 0.
        shownValue = points;
        started = true;
    }
    // With no engine the gauge is not wanted.
    const bool wanted = g_advEngine && g_advEngine->showHeartGauge;
    if (wanted) {
        if (!visible) {
            visible = true;
            idleCounter = 0;
        }
    } else if (visible && hudForm && shownValue == points && !AnyFlare()) {
        visible = false;
    }
    if (!visible) {
        ++idleCounter;
        // After 90 hidden updates the gauge fades by 5 a step, so full opacity reaches 0 in 51
        // updates.
        if (idleCounter >= 90) alpha = std::max(alpha - 5, 0);
        // Resetting the counter lets the first step after reappearing happen at once.
        stepCounter = 0;
        return;
    }
    alpha = std::min(alpha + 20, 255);
    // A step leaves the counter at 1, so the next one comes ten updates later (3 a second).
    if (shownValue > points && stepCounter == 0) {
        stepCounter = 1;
        StepDown(points);
    } else if (shownValue < points && stepCounter == 0) {
        stepCounter = 1;
        StepUp(points);
    } else {
        // The counter also cycles when nothing is pending, so a new change may wait up to ten
        // updates.
        stepCounter = (stepCounter + 1) % 10;
    }
    for (int k = 0; k < 5; ++k)
        for (int* f : {&flareA[k], &flareB[k], &flareC[k]})
            if (*f != 0 && (*f += 25) >= kFlareEnd) *f = 0;
    if (bigFlare != 0 && (bigFlare += 25) >= kFlareEnd) bigFlare = 0;
    // The number follows the real points, not shownValue, so it can change before the hearts
    // finish stepping.
    MeasureNumber(points);
}

void PartsHeartGauge::Draw() const {
    if (alpha == 0) return;
    // Both guards restore blend and brightness at the end, because the flare drawing below changes
    // them freely.
    gamelib::BlendGuard blend(gamelib::kBlendAlpha, alpha);
    gamelib::BrightnessGuard brightness;

    int row = 0;
    if (!hudForm) {
        const uint32_t pink = gamelib::MakeColor(255, 192, 224);
        const uint32_t white = gamelib::MakeColor(255, 255, 255);
        gamelib::DrawCircle(float(x), float(y + 10), 40, pink, true, 32);
        gamelib::DrawCircle(float(x + 155), float(y + 10), 40, pink, true, 32);
        gamelib::DrawBox(x, y - 30, x + 156, y + 51, pink, true);
        gamelib::DrawCircle(float(x), float(y + 20), 20, white, true, 32);
        gamelib::DrawCircle(float(x + 155), float(y + 20), 20, white, true, 32);
        gamelib::DrawBox(x, y, x + 156, y + 41, white, true);
        // The label is centred over the 155-pixel span between the two end circles.
        gamelib::DrawString(x + (155 - labelWidth) / 2, y - 20, labelText,
                            gamelib::MakeColor(0, 0, 0), labelFont);
        row = kPinkRow;
        for (int k = 0; k < 5; ++k) {
            const int i = 2 * k + 2;
            // For example, shownValue 5 draws two full hearts, one half and two empty.
            const int cellX = shownValue == i - 1 ? kHalfX : shownValue >= i ? kFullX : 0;
            gamelib::DrawPicturePart(x + kCell * k, y, cellX, row, kCell, kCellH, heartPicture,
                                     true);
        }
    } else {
        // The HUD form switches rows on the engine's heroineStyle.
        row = g_advEngine && g_advEngine->heroineStyle ? kPinkRow : 0;
        const int r = shownValue % 10;
        for (int k = 0; k < 5; ++k) {
            const int i = 2 * k + 2;
            // Only the last digit is shown, so the fifth heart (i = 10) always draws empty. For
            // example, 27 shows three full hearts, a half and an empty one; 30 shows all empty.
            const int cellX = r == i - 1 ? kHalfX : (r < i || i == 10) ? 0 : kFullX;
            gamelib::DrawPicturePart(x + kCell * k, y, cellX, row, kCell, kCellH, heartPicture,
                                     true);
        }
        gamelib::DrawPicturePart(x + 155, y, kTailX, row, kTailW, kCellH, heartPicture, true);
    }

    // The tint applies to the flares only, since the guard restores brightness afterwards.
    gamelib::SetBrightness(255, 220, 200);
    for (int k = 0; k < 5; ++k) {
        const int o = kCell * k;
        if (const int v = flareC[k]) {
            gamelib::SetBlend(gamelib::kBlendAlpha, FadeLevel(v));
            // The C flare fades the left half of heart k, while an additive glow 10 pixels larger
            // on each side rises and falls.
            gamelib::DrawPicturePart(x + o, y, kHalfX, row, 16, kCellH, heartPicture, true);
            gamelib::SetBlend(gamelib::kBlendAdd, GlowLevel(v));
            gamelib::DrawPicturePart(x - 10 + o, y - 10, 0, 0, 51, 55, flarePicture, true);
        }
        if (const int v = flareB[k]) {
            gamelib::SetBlend(gamelib::kBlendAlpha, FadeLevel(v));
            // The B flare does the same for the right half, 15 pixels in.
            gamelib::DrawPicturePart(x + 15 + o, y, kHalfX, row, 16, kCellH, heartPicture, true,
                                     true);
            gamelib::SetBlend(gamelib::kBlendAdd, GlowLevel(v));
            gamelib::DrawPicturePart(x - 10 + o, y - 10, 0, 0, 51, 55, flarePicture, true, true);
        }
        if (const int v = flareA[k]) {
            gamelib::SetBlend(gamelib::kBlendAlpha, FadeLevel(v));
            // The A flare fades the whole heart and uses the second glow cell at x 51.
            gamelib::DrawPicturePart(x + o, y, kFullX, row, kCell, kCellH, heartPicture, true);
            gamelib::SetBlend(gamelib::kBlendAdd, GlowLevel(v));
            gamelib::DrawPicturePart(x - 10 + o, y - 10, 51, 0, 51, 55, flarePicture, true);
        }
    }
    if (hudForm) {
        if (bigFlare != 0) {
            // The big flare sits over the tail and appears only in the HUD form.
            gamelib::SetBlend(gamelib::kBlendAdd, GlowLevel(bigFlare));
            gamelib::DrawPicture(x + 145, y - 10, bigFlarePicture, true);
        }
        // This resets the blend to the gauge level, since the flare loop leaves the last flare's
        // mode set.
        gamelib::SetBlend(gamelib::kBlendAlpha, alpha);
        // The number is centred in the 43×35 tail cell.
        gamelib::DrawString(x + 155 + (43 - numberWidth) / 2, y + (35 - numberHeight) / 2,
                            numberText, gamelib::MakeColor(255, 255, 255), numberFont);
    }
}

}  // namespace halvenne
