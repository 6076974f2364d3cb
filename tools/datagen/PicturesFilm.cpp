// Paints the title's logo and copyright page, the tutorial pages, the dream's flare and the
// pictures of the two ending films.
#include <algorithm>
#include <cmath>
#include <string>

#include "Painter.h"
#include "Palette.h"
#include "PictureArt.h"

namespace datagen {

namespace {

// Block text with a soft outline, for titles over busy pictures.
void OutlinedText(double x, double y, const std::string& text, double scale, Rgba fill,
                  Rgba outline) {
    // The outline offset grows with the text scale but never drops below one pixel: scale 9 gives
    // 3.6, while scale 2 gives 0.8, which is raised to 1.
    const double d = std::max(1.0, scale * 0.4);
    // Eight copies in the outline colour, at 45-degree steps around the anchor, make the outline.
    for (int k = 0; k < 8; ++k) {
        double a = k * 3.14159265 / 4;
        Text(x + d * std::cos(a), y + d * std::sin(a), text, scale, outline);
    }
    // The fill copy comes last so it covers the middle of the eight outline copies.
    Text(x, y, text, scale, fill);
}

// Centres the text on cx by shifting it left by half its width, measured at the same scale it is
// drawn at.
void OutlinedCentred(double cx, double y, const std::string& text, double scale, Rgba fill,
                     Rgba outline) {
    OutlinedText(cx - TextWidth(text, scale) / 2, y, text, scale, fill, outline);
}

// A tutorial page: a light card with a caption strip and the page's own drawing.
void ExpPage(int w, int h, const std::string& caption, Rgba accent) {
    // The card is a gradient from white at the top to a pale tint of the accent, with a 40-pixel
    // caption strip over it.
    FillAll(Paint::Vertical(0, kWhite, h, Lighter(accent, 0.85)));
    Fill(Path::Rect(0, 0, w, 40), Paint::Horizontal(0, accent, w, Lighter(accent, 0.3)));
    Text(16, 10, caption, 3, kWhite);
    // The border is inset by one pixel on every side.
    Stroke(Path::Rect(1, 1, w - 2, h - 2), 2, accent);
}

// A miniature of the date screen: background, her silhouette and the text box.
void MiniScreen(double x, double y, double w, double h) {
    // Every part of the miniature is placed as a fraction of w and h, so the same drawing works at
    // 220x165 and at 130x130.
    Fill(Path::RoundRect(x, y, w, h, 6),
         Paint::Vertical(y, {196, 222, 255, 255}, y + h, {255, 228, 242, 255}));
    Fill(Path::Circle(x + w / 2, y + h * 0.35, h * 0.14), {92, 60, 48, 255});
    Fill(Path::Ellipse(x + w / 2, y + h * 0.75, w * 0.14, h * 0.3), {240, 140, 150, 255});
    // The text box spans 68% to 94% of the height and is inset 8 pixels on each side.
    Fill(Path::RoundRect(x + 8, y + h * 0.68, w - 16, h * 0.26, 4), {26, 48, 104, 220});
    // Two text lines sit at 75% and 83% of the height; the second ends at half the width rather
    // than 70%, so it is shorter.
    for (int i = 0; i < 2; ++i)
        Line(x + 18, y + h * (0.75 + 0.08 * i), x + w * (0.7 - 0.2 * i), y + h * (0.75 + 0.08 * i),
             2, WithAlpha(kWhite, 220));
}

// `hand` is an angle in radians that goes straight into cos and sin, so 0 points along +x.
void Clock(double cx, double cy, double r, double hand, Rgba c) {
    Fill(Path::Circle(cx, cy, r), kWhite);
    Stroke(Path::Circle(cx, cy, r - 2), 4, c);
    // Twelve ticks, one every pi/6, each running from r-10 to r-6 out from the centre.
    for (int i = 0; i < 12; ++i) {
        double a = i * 3.14159265 / 6;
        Line(cx + (r - 10) * std::cos(a), cy + (r - 10) * std::sin(a), cx + (r - 6) * std::cos(a),
             cy + (r - 6) * std::sin(a), 2, c);
    }
    // The long hand is r-18 long at the `hand` angle. This is the only thing that differs between
    // the two tempo pages (0.3 and 2.2).
    Line(cx, cy, cx + (r - 18) * std::cos(hand), cy + (r - 18) * std::sin(hand), 4, c);
    // The short hand is fixed at 0.45 r towards smaller y, whatever `hand` is.
    Line(cx, cy, cx, cy - r * 0.45, 5, c);
    // The hub is drawn last so it covers the joint of both hands.
    Fill(Path::Circle(cx, cy, 4), c);
}

// A couple-data card: two faces and a row of hearts.
void CoupleCard(double x, double y, int hearts, Rgba accent) {
    // The card has a fixed 150x150 size. Only its corner position and heart count change between
    // callers.
    Fill(Path::RoundRect(x, y, 150, 150, 14), kWhite);
    Stroke(Path::RoundRect(x + 1, y + 1, 148, 148, 13), 2, accent);
    Fill(Path::Circle(x + 50, y + 55, 24), {92, 60, 48, 255});
    Fill(Path::Circle(x + 50, y + 60, 18), kSkin);
    Fill(Path::Circle(x + 100, y + 55, 24), {50, 44, 54, 255});
    Fill(Path::Circle(x + 100, y + 62, 18), kSkin);
    Fill(Path::Heart(x + 75, y + 40, 16, 14), {255, 110, 160, 255});
    // There are five heart slots. The first `hearts` are pink and the rest pale, so a count of 3
    // colours slots 0 to 2, 5 or more fills them all, and 0 or less fills none.
    for (int i = 0; i < 5; ++i)
        Fill(Path::Heart(x + 27 + i * 24, y + 118, 18, 16),
             i < hearts ? Rgba{255, 96, 150, 255} : Rgba{230, 220, 226, 255});
}

// Two figures stand at cx ± 60 s. The left head has radius 40 s and the right 36 s, and the heart
// floats at ground - 210 s. Every size scales with s.
void CoupleFromBehind(double cx, double ground, double s, Rgba c) {
    for (double side : {-1.0, 1.0}) {
        double x = cx + side * 60 * s;
        Fill(Path::RoundRect(x - 55 * s, ground - 120 * s, 110 * s, 140 * s, 40 * s), c);
        Fill(Path::Circle(x, ground - 150 * s, (side < 0 ? 40 : 36) * s), c);
    }
    Fill(Path::Heart(cx, ground - 210 * s, 30 * s, 26 * s), {255, 150, 190, 230});
}

}  // namespace

// Only the width is used for layout. Every shape is centred on w/2 at fixed heights.
void PaintCopyright(int w, int h) {
    FillAll(Paint::Solid(kWhite));
    Fill(Path::Circle(w / 2.0, 100, 70), Paint::Vertical(30, kBlueLight, 170, kPink));
    Fill(Path::Heart(w / 2.0, 100, 80, 70), Paint::Vertical(65, {255, 150, 190, 255}, 135, kRose));
    Fill(Path::Circle(w / 2.0 - 18, 88, 8), WithAlpha(kWhite, 200));
    TextCentred(w / 2.0, 190, "HALVENNE", 4, {60, 70, 96, 255});
    TextCentred(w / 2.0, 236, "(C) HALVENNE PROJECT", 2, {120, 130, 150, 255});
    (void)h;
}

// The pale card is painted inside Blurred before the titles, so the outlined text lands on top of
// it.
void PaintLogo(int w, int h) {
    // Stays inside the title's space once shrunk to 1/1.2 and placed at (351, 181).
    Blurred(6, [&] { Fill(Path::RoundRect(14, 16, w - 28, h - 32, 40), WithAlpha(kWhite, 200)); });
    OutlinedCentred(w / 2.0, 34, "HALVENNE", 9, kRose, kWhite);
    Fill(Path::Heart(w - 40, 36, 34, 30), {255, 120, 170, 255});
    Fill(Path::Heart(40, 110, 20, 18), kBlueAccent);
    OutlinedCentred(w / 2.0, 112, "ONE DAY DATE", 3, kBlueDark, kWhite);
    (void)h;
}

// The three buttons are 55 apart and get lighter from top to bottom (0.5, 0.65, 0.8). An arrow
// from the miniature points at them.
void PaintExpNone(int w, int h) {
    ExpPage(w, h, "HOW TO PLAY", kBlueAccent);
    MiniScreen(40, 60, 220, 165);
    Fill(Path::Polygon({{290, 130}, {330, 110}, {330, 150}}), kBlueAccent);
    for (int i = 0; i < 3; ++i)
        Fill(Path::RoundRect(350, 70 + i * 55, 170, 40, 10), Lighter(kBlueAccent, 0.5 + 0.15 * i));
    // Each label sits 14 pixels below its button's top: 70 + 14 = 84, then 139 and 194.
    Text(366, 84, "CLICK", 3, kWhite);
    Text(366, 139, "CHOOSE", 3, kWhite);
    Text(366, 194, "LOVE", 3, kWhite);
}

// The same miniature as the first page, with a clock to its right.
void PaintExpTempo(int w, int h) {
    ExpPage(w, h, "TEMPO", {90, 160, 110, 255});
    MiniScreen(40, 60, 220, 165);
    Clock(410, 145, 70, 0.3, {70, 130, 90, 255});
}

void PaintExpTempo2(int w, int h) {
    ExpPage(w, h, "TEMPO 2", {90, 160, 110, 255});
    Clock(150, 145, 70, 2.2, {70, 130, 90, 255});
    // Three chevrons 40 pixels apart lead from the clock to a smaller miniature.
    for (int i = 0; i < 3; ++i)
        Fill(Path::Polygon({{270.0 + i * 40, 110}, {300.0 + i * 40, 145}, {270.0 + i * 40, 180}}),
             {90, 160, 110, 255});
    MiniScreen(400, 80, 130, 130);
}

// Shows one card going to another: one heart on the left, three on the right, with an arrow
// between them.
void PaintExpCp(int w, int h) {
    ExpPage(w, h, "COUPLE 1", kRose);
    CoupleCard(60, 70, 1, kRose);
    CoupleCard(350, 70, 3, kRose);
    Fill(Path::Polygon({{250, 120}, {310, 145}, {250, 170}}), kRose);
}
void PaintExpCp2(int w, int h) {
    ExpPage(w, h, "COUPLE 2", kRose);
    // Cards at x 25, 200 and 375, with 2, 3 and 4 hearts.
    for (int i = 0; i < 3; ++i) CoupleCard(25 + i * 175, 70, i + 2, kRose);
}
void PaintExpCp3(int w, int h) {
    ExpPage(w, h, "COUPLE 3", kRose);
    // A full five-heart card, centred at 205 + 75 = 280, between two stars.
    CoupleCard(205, 70, 5, kRose);
    Fill(Path::Star(120, 145, 50, 22, 5), {255, 210, 90, 255});
    Fill(Path::Star(440, 145, 50, 22, 5), {255, 210, 90, 255});
}

void PaintExpHp(int w, int h) {
    ExpPage(w, h, "HEART 1", kHeartRed);
    // Five hearts 95 apart, with centres from 90 to 470. Two are red here, and four on the next
    // page, which adds "+2".
    for (int i = 0; i < 5; ++i)
        Fill(Path::Heart(90 + i * 95, 140, 70, 62), i < 2 ? kHeartRed : Rgba{236, 220, 226, 255});
}
void PaintExpHp2(int w, int h) {
    ExpPage(w, h, "HEART 2", kHeartRed);
    for (int i = 0; i < 5; ++i)
        Fill(Path::Heart(90 + i * 95, 140, 70, 62), i < 4 ? kHeartRed : Rgba{236, 220, 226, 255});
    Text(250, 200, "+2", 5, kHeartRed);
}
void PaintExpHp3(int w, int h) {
    ExpPage(w, h, "HEART 3", kHeartRed);
    // One large heart centred on the page, with the number written inside it.
    Fill(Path::Heart(w / 2.0, 140, 160, 140),
         Paint::Vertical(70, {255, 150, 180, 255}, 210, kHeartRed));
    TextCentred(w / 2.0, 124, "10", 5, kWhite);
}

// A radial paint over the whole rectangle, from warm white at the centre to transparent at radius
// w/2. A smaller white core of radius 0.18 w sits over it.
void PaintFlare(int w, int h) {
    Fill(Path::Rect(0, 0, w, h),
         Paint::Round(w / 2.0, h / 2.0, w / 2.0, {255, 255, 240, 255}, {255, 230, 240, 0}));
    Fill(Path::Circle(w / 2.0, h / 2.0, w * 0.18),
         Paint::Round(w / 2.0, h / 2.0, w * 0.18, {255, 255, 255, 255}, {255, 255, 255, 0}));
}

// The height is unused. The two plates are 41 tall at y 2 and y 47, with 4 pixels between them.
void PaintEventIcon(int w, int) {
    // Row 0: the mini-event plate; row 1: the "same as the photo" plate. The game writes
    // the text at x 40 in pale yellow, so the plates are dark.
    Fill(Path::RoundRect(1, 2, w - 2, 41, 12),
         Paint::Vertical(2, {130, 70, 150, 235}, 43, {90, 40, 110, 235}));
    // The star's centre at y 22.5 is the middle of the first plate (2 to 43). Its x of 21 matches
    // the second plate's icon, which leaves x 40 free for the game's text.
    Fill(Path::Star(21, 22.5, 14, 6, 5), {255, 230, 120, 255});
    Fill(Path::RoundRect(1, 47, w - 2, 41, 12),
         Paint::Vertical(47, {200, 80, 130, 235}, 88, {150, 50, 96, 235}));
    Fill(Path::RoundRect(8, 57, 26, 20, 4), kWhite);
    Fill(Path::Circle(21, 67, 6), {150, 50, 96, 255});
    Fill(Path::Rect(12, 54, 8, 4), kWhite);
}

void PaintEndingKeychain(int w, int h) {
    FillAll(Paint::Vertical(0, {255, 240, 246, 255}, h, {214, 228, 255, 255}));
    // The 24 soft circles get fixed positions from index times 137 and 331 modulo the size, so
    // every run paints the same picture. Radii cycle through 10, 16, 22 and 28.
    for (int i = 0; i < 24; ++i)
        Fill(Path::Circle((i * 137) % w, (i * 331) % h, 10 + i % 4 * 6), WithAlpha(kWhite, 120));
    // The ring and the chain come down from the top; the charm's glint point is (634, 903).
    Stroke(Path::Circle(400, 140, 70), 14, {200, 200, 210, 255});
    // Fourteen links are spread evenly from (400, 210) to (560, 700). t = i/13 puts the first and
    // last links exactly on those ends, and the links alternate between wide and tall ellipses.
    for (int i = 0; i < 14; ++i) {
        double t = i / 13.0, x = 400 + (560 - 400) * t, y = 210 + (700 - 210) * t;
        Stroke(Path::Ellipse(x, y, i % 2 ? 8 : 14, i % 2 ? 18 : 12), 5, {190, 190, 204, 255});
    }
    // The heart is filled, then outlined along the same path, then a smaller translucent heart is
    // laid over it.
    Fill(Path::Heart(580, 860, 260, 230),
         Paint::Vertical(740, {255, 170, 200, 255}, 980, {220, 70, 120, 255}));
    Stroke(Path::Heart(580, 860, 260, 230), 8, {230, 200, 210, 255});
    Fill(Path::Heart(580, 860, 190, 168),
         Paint::Vertical(780, {255, 200, 220, 200}, 940, {255, 120, 160, 120}));
    // The glint is centred on the point the game uses and fades from white to transparent at
    // radius 16.
    Fill(Path::Circle(634, 903, 16), Paint::Round(634, 903, 16, kWhite, WithAlpha(kWhite, 0)));
}

// A blurred halo star is drawn first, then a sharper, smaller star and a warm centre dot on top.
void PaintEndingKeychainLight(int w, int h) {
    Blurred(2,
            [&] { Fill(Path::Star(w / 2.0, h / 2.0, w / 2.0 - 4, 5, 4), WithAlpha(kWhite, 255)); });
    Fill(Path::Star(w / 2.0, h / 2.0, w / 2.0 - 8, 3, 4), kWhite);
    Fill(Path::Circle(w / 2.0, h / 2.0, 6),
         Paint::Round(w / 2.0, h / 2.0, 6, kWhite, {255, 240, 200, 120}));
}

void PaintEndingPhone(int w, int h) {
    // The background is a gradient over the whole picture. The table covers y 700 down to the
    // bottom.
    FillAll(Paint::Vertical(0, {250, 236, 226, 255}, h, {214, 186, 166, 255}));
    // The table under the phone.
    Fill(Path::Rect(0, 700, w, h - 700),
         Paint::Vertical(700, {200, 160, 130, 255}, h, {170, 126, 96, 255}));
    Fill(Path::Ellipse(170, 930, 110, 40), {250, 250, 250, 255});
    Fill(Path::RoundRect(110, 820, 120, 110, 20), kWhite);
    Fill(Path::Ellipse(170, 824, 58, 14), {150, 96, 70, 255});
    // The phone: its screen (where the game draws) lies in the quadrangle
    // (16,211) (245,-13) (759,348) (533,587); the body is a slightly larger one around it.
    const Point screen[4] = {{16, 211}, {245, -13}, {759, 348}, {533, 587}};
    // The fixed point about which the screen corners are pushed outward.
    const Point centre{388, 287};
    std::vector<Point> body, shadow;
    for (const Point& p : screen) {
        // For corner (16, 211): x = 388 + (16 - 388) × 1.1 = -20.2 and y = 287 + (211 - 287) ×
        // 1.12 = 201.88.
        body.push_back({centre.x + (p.x - centre.x) * 1.1, centre.y + (p.y - centre.y) * 1.12});
        // The shadow has the same corners as the body, offset by (24, 30).
        shadow.push_back(
            {centre.x + (p.x - centre.x) * 1.1 + 24, centre.y + (p.y - centre.y) * 1.12 + 30});
    }
    // Drawn in the order shadow, body, screen, so each layer covers the one before it.
    Blurred(10, [&] { Fill(Path::Polygon(shadow), {60, 40, 30, 120}); });
    Fill(Path::Polygon(body), Paint::Vertical(-60, {60, 70, 96, 255}, 660, {24, 28, 44, 255}));
    // The screen is painted on the exact quadrangle the game draws into.
    Fill(Path::Polygon({screen[0], screen[1], screen[2], screen[3]}), {8, 10, 18, 255});
    // The button sits 5% beyond the fourth screen corner and 10 pixels to the left: x = 388 + 145
    // × 1.05 - 10 = 530.25, y = 287 + 300 × 1.05 = 602.
    Fill(Path::Circle(centre.x + (screen[3].x - centre.x) * 1.05 - 10,
                      centre.y + (screen[3].y - centre.y) * 1.05, 8),
         {80, 90, 110, 255});
}

// Both size parameters are ignored. Every coordinate is fixed.
void PaintEndingRightHand(int, int) {
    // A hand reaching up-left with the index finger's tip near the top-left corner.
    const Rgba skin = kSkin, shade = kSkinShade, sleeve{90, 130, 200, 255};
    // The thick line runs from the fingertip at (60, 40) down to the hand. The ellipse at (60, 40)
    // rounds its end and gets a highlight.
    Line(60, 40, 190, 260, 48, skin);
    Fill(Path::Ellipse(250, 330, 110, 120), skin);
    Line(150, 300, 120, 380, 40, shade);
    for (int i = 0; i < 3; ++i) Line(250 + i * 30, 240, 235 + i * 34, 270, 42, shade);
    Fill(Path::Ellipse(60, 40, 22, 22), skin);
    Fill(Path::Ellipse(54, 34, 10, 8), {255, 240, 236, 255});
    // The sleeve is drawn after the hand, so it covers the wrist. The lighter band marks the cuff.
    Line(300, 420, 380, 620, 150, sleeve);
    Fill(Path::Rect(230, 420, 170, 26), Lighter(sleeve, 0.3));
}

// The blurred card is 88 tall and centred vertically. The two text lines sit at h/2 - 24 and h/2 +
// 12, inside it.
void PaintEndingCopylight(int w, int h) {
    Blurred(5, [&] {
        Fill(Path::RoundRect(20, h / 2.0 - 44, w - 40, 88, 30), WithAlpha(kWhite, 170));
    });
    OutlinedCentred(w / 2.0, h / 2.0 - 24, "(C) HALVENNE", 4, kRose, kWhite);
    OutlinedCentred(w / 2.0, h / 2.0 + 12, "PROJECT 2026", 2, kBlueDark, kWhite);
}

void PaintEndingScreen(int w, int h) {
    FillAll(Paint::Vertical(0, {255, 214, 232, 255}, h, {196, 222, 255, 255}));
    // The 30 hearts are placed with index times 173 and 337 modulo the size. Sizes cycle through
    // 20 to 56, and alpha through 110, 150 and 190.
    for (int i = 0; i < 30; ++i) {
        double x = (i * 173) % w, y = (i * 337) % h, s = 20 + (i % 4) * 12;
        Fill(Path::Heart(x, y, s, s * 0.9), WithAlpha(kWhite, 110 + (i % 3) * 40));
    }
    // A translucent strip behind the time so the text stands out from the hearts.
    Fill(Path::RoundRect(40, 60, w - 80, 70, 20), WithAlpha(kWhite, 170));
    TextCentred(w / 2.0, 80, "12:00", 5, kRose);
}

void PaintEndingScreen2(int w, int h) {
    FillAll(Paint::Vertical(0, {30, 36, 90, 255}, h, {120, 90, 170, 255}));
    for (int i = 0; i < 80; ++i) {
        // y is taken modulo h - 200, so stars appear only in the sky above the hills.
        double x = (i * 211) % w, y = (i * 127) % (h - 200);
        Fill(Path::Star(x, y, 3 + i % 4 * 2, 1.4 + i % 4, 4),
             WithAlpha({255, 250, 220, 255}, 150 + (i % 4) * 25));
    }
    // The moon is a pale disc with a sky-coloured disc offset 28 right and 14 up over it, which
    // leaves a crescent.
    Fill(Path::Circle(w * 0.72, 200, 70), {255, 246, 214, 255});
    Fill(Path::Circle(w * 0.72 + 28, 186, 62), {46, 48, 104, 255});
    Path hills;
    // The hill's curve is closed down the right edge and along the bottom, so the fill covers
    // everything below it.
    hills.MoveTo(0, h - 200).QuadTo(w * 0.4, h - 300, w, h - 210).LineTo(w, h).LineTo(0, h);
    Fill(hills, {24, 26, 60, 255});
}

// Each of these pictures reuses a background painter and draws the couple's silhouette over it.
void PaintLv6Cinema(int w, int h) {
    PaintBgCinema(w, h);
    CoupleFromBehind(400, 600, 1.4, {20, 8, 14, 255});
}

void PaintLv6Aquarium(int w, int h) {
    PaintBgAquarium(w, h);
    CoupleFromBehind(420, 600, 1.3, {6, 20, 50, 255});
}

void PaintLv6Aquarium2(int w, int h) {
    // The tunnel: an arch of glass with fish overhead.
    FillAll(Paint::Vertical(0, {20, 80, 160, 255}, h, {6, 24, 70, 255}));
    // Five arches share a centre and shrink by 70 horizontally and 80 vertically each step.
    for (int i = 0; i < 5; ++i)
        Stroke(Path::Ellipse(400, 600, 420 - i * 70, 520 - i * 80), 6, {150, 210, 255, 80});
    const Rgba fish[] = {{255, 170, 80, 255}, {255, 230, 110, 255}, {120, 220, 240, 255}};
    for (int i = 0; i < 10; ++i) {
        // Fish x stays within 80 to 739 and y within 60 to 309. Each tail is a triangle to the
        // left of its body.
        double x = 80 + (i * 157) % 660, y = 60 + (i * 71) % 250;
        Fill(Path::Ellipse(x, y, 22, 10), fish[i % 3]);
        Fill(Path::Polygon({{x - 20, y}, {x - 34, y - 10}, {x - 34, y + 10}}), fish[i % 3]);
    }
    // A floor band from y 520 to 600, on which the couple stands with ground at 600.
    Fill(Path::Rect(0, 520, w, 80), {10, 30, 60, 255});
    CoupleFromBehind(400, 600, 1.2, {4, 12, 36, 255});
}

void PaintLv6Cafe(int w, int h) {
    // The café table from the tall background, seen closer.
    SetTransform(1.0, 0, -600);
    PaintBgCafeTall(w, 1200);
    ResetTransform();
    Fill(Path::Heart(400, 120, 80, 70), WithAlpha({255, 150, 190, 255}, 200));
    (void)h;
}

void PaintLv6Park(int w, int h) {
    // A flower frame: only the border is painted, the middle stays clear for the still under it.
    Path frame = Path::Rect(0, 0, w, h);
    // The inner rounded rectangle's points are reversed so they wind against the outer rectangle.
    // This leaves the middle as a hole in the filled frame.
    std::vector<Point> inner = Path::RoundRect(60, 60, w - 120, h - 120, 30).contours()[0];
    std::reverse(inner.begin(), inner.end());
    frame.Add(Path::Polygon(inner));
    Fill(frame, Paint::Vertical(0, {255, 236, 246, 240}, h, {226, 240, 255, 240}));
    Stroke(Path::RoundRect(60, 60, w - 120, h - 120, 30), 4, kWhite);
    const Rgba flowers[] = {
        {255, 140, 170, 255}, {255, 220, 100, 255}, {200, 150, 240, 255}, {130, 200, 140, 255}};
    for (int i = 0; i < 40; ++i) {
        // t walks the perimeter 2(w + h) in 40 equal steps: along the top, down the right, back
        // along the bottom and up the left, 28 pixels inside the edge. With w 800 and h 600, i 10
        // gives t 700, on the top edge at x 700.
        double t = i / 40.0 * 2 * (w + h);
        double x, y;
        if (t < w)
            x = t, y = 28;
        else if (t < w + h)
            x = w - 28, y = t - w;
        else if (t < 2 * w + h)
            x = 2 * w + h - t, y = h - 28;
        else
            x = 28, y = 2 * (w + h) - t;
        // Each flower is turned 0.3 more than the previous one, and the four colours cycle.
        Fill(Path::Star(x, y, 18, 9, 5, i * 0.3), flowers[i % 4]);
        Fill(Path::Circle(x, y, 5), kWhite);
    }
    (void)h;
}

void PaintLv6Photos(int, int h) {
    FillAll(Paint::Vertical(0, {250, 240, 226, 255}, h, {236, 220, 200, 255}));
    for (int i = 0; i < 9; ++i) {
        // A 3x3 grid with cells 250 across and 190 down. A small jitter of up to 29 and 23 pixels
        // keeps the prints uneven.
        double x = 40 + (i % 3) * 250 + (i * 37) % 30, y = 30 + (i / 3) * 190 + (i * 53) % 24;
        // Each print has a translucent shadow offset by (6, 8), then the white print, a coloured
        // inset, a heart, and a strip of tape over its top edge.
        Fill(Path::Rect(x + 6, y + 8, 200, 160), {120, 100, 80, 60});
        Fill(Path::Rect(x, y, 200, 160), kWhite);
        Fill(Path::Rect(x + 10, y + 10, 180, 116),
             Paint::Vertical(y + 10, Lighter(IndexColour(i), 0.4), y + 126,
                             Lighter(IndexColour(i), 0.1)));
        Fill(Path::Heart(x + 100, y + 68, 40, 36), WithAlpha(kWhite, 200));
        Fill(Path::Rect(x + 80, y - 8, 40, 16), {255, 236, 180, 200});
    }
}

void PaintLv6Ribbon(int w, int h) {
    // A light band: the game writes its closing message over it in deep pink.
    Path band;
    // The top and bottom edges curve inward: the top dips towards y 0 at mid-width, and the bottom
    // bows up to h - 40.
    band.MoveTo(0, 20)
        .QuadTo(w / 2.0, 0, w, 20)
        .LineTo(w, h - 20)
        .QuadTo(w / 2.0, h - 40, 0, h - 20);
    Fill(band, Paint::Vertical(0, {255, 250, 252, 255}, h, {255, 218, 234, 255}));
    // The two pink rules sit 26 pixels in from the top and bottom edges.
    Line(0, 26, w, 26, 4, {255, 150, 190, 255});
    Line(0, h - 26, w, h - 26, 4, {255, 150, 190, 255});
}

}  // namespace datagen
