// Paints the frame's pictures: the start-up background, the pointer, the ADV boxes and buttons,
// hearts and the settings controls.
#include <cmath>
#include <string>

#include "Painter.h"
#include "Palette.h"
#include "PictureArt.h"

namespace datagen {

namespace {

// A rounded panel with a vertical gradient and an optional border.
void Panel(double x, double y, double w, double h, double r, Rgba top, Rgba bottom,
           Rgba border = kClear, double borderWidth = 0) {
    Fill(Path::RoundRect(x, y, w, h, r), Paint::Vertical(y, top, y + h, bottom));
    if (borderWidth > 0 && border.a > 0) {
        double i = borderWidth / 2;
        Stroke(Path::RoundRect(x + i, y + i, w - 2 * i, h - 2 * i, std::max(0.0, r - i)),
               borderWidth, border);
    }
}

// A soft white sheen over the upper half of a panel.
void Sheen(double x, double y, double w, double h, double r, int alpha) {
    Fill(Path::RoundRect(x + 2, y + 2, w - 4, h / 2 - 2, std::max(0.0, r - 2)),
         Paint::Vertical(y, WithAlpha(kWhite, alpha), y + h / 2, WithAlpha(kWhite, 0)));
}

// A heart that is empty, half (left half filled) or full.
void HeartCell(double cx, double cy, double w, double h, int state, Rgba colour) {
    Path heart = Path::Heart(cx, cy, w, h);
    Fill(heart, WithAlpha(kWhite, 150));
    if (state == 2) {
        Fill(heart, Paint::Vertical(cy - h / 2, Lighter(colour, 0.3), cy + h / 2, colour));
    } else if (state == 1) {
        // Only the left half: clip by painting the heart's left half as its own outline.
        std::vector<Point> half;
        for (const Point& p : heart.contours()[0]) half.push_back({std::min(p.x, cx), p.y});
        Fill(Path::Polygon(half),
             Paint::Vertical(cy - h / 2, Lighter(colour, 0.3), cy + h / 2, colour));
    }
    Stroke(heart, 1.5, Darker(colour, 0.25));
}

// Small line icons for the ADV command buttons and the title's icons.
void Icon(int kind, double cx, double cy, double s, Rgba c) {
    switch (kind) {
        case 0:  // play
            Fill(Path::Polygon({{cx - s * 0.4, cy - s * 0.5},
                                {cx + s * 0.5, cy},
                                {cx - s * 0.4, cy + s * 0.5}}),
                 c);
            break;
        case 1:  // fast forward
            Fill(Path::Polygon(
                     {{cx - s * 0.6, cy - s * 0.45}, {cx, cy}, {cx - s * 0.6, cy + s * 0.45}}),
                 c);
            Fill(Path::Polygon({{cx, cy - s * 0.45}, {cx + s * 0.6, cy}, {cx, cy + s * 0.45}}), c);
            break;
        case 2:  // lines of text
            for (int i = 0; i < 3; ++i)
                Line(cx - s * 0.5, cy - s * 0.4 + i * s * 0.4, cx + s * 0.5,
                     cy - s * 0.4 + i * s * 0.4, s * 0.16, c);
            break;
        case 3: {  // gear
            Path gear = Path::Star(cx, cy, s * 0.55, s * 0.4, 8);
            Fill(gear, c);
            Fill(Path::Circle(cx, cy, s * 0.18), kWhite);
            break;
        }
        case 4:  // hide: a frame
            Stroke(Path::RoundRect(cx - s * 0.5, cy - s * 0.4, s, s * 0.8, s * 0.12), s * 0.14, c);
            Line(cx - s * 0.45, cy + s * 0.35, cx + s * 0.45, cy - s * 0.35, s * 0.12, c);
            break;
        case 5:  // document
            Stroke(Path::RoundRect(cx - s * 0.35, cy - s * 0.5, s * 0.7, s, s * 0.1), s * 0.12, c);
            for (int i = 0; i < 3; ++i)
                Line(cx - s * 0.18, cy - s * 0.2 + i * s * 0.22, cx + s * 0.18,
                     cy - s * 0.2 + i * s * 0.22, s * 0.08, c);
            break;
        case 6:  // pencil
            Line(cx - s * 0.4, cy + s * 0.4, cx + s * 0.35, cy - s * 0.35, s * 0.22, c);
            Fill(Path::Polygon({{cx - s * 0.52, cy + s * 0.52},
                                {cx - s * 0.5, cy + s * 0.25},
                                {cx - s * 0.25, cy + s * 0.5}}),
                 c);
            break;
        case 7:  // close
            Line(cx - s * 0.35, cy - s * 0.35, cx + s * 0.35, cy + s * 0.35, s * 0.16, c);
            Line(cx - s * 0.35, cy + s * 0.35, cx + s * 0.35, cy - s * 0.35, s * 0.16, c);
            break;
    }
}

}  // namespace

void PaintSystemBg(int w, int h) {
    FillAll(Paint::Vertical(0, {196, 222, 255, 255}, h, {255, 228, 242, 255}));
    // Soft light from the upper left.
    Fill(Path::Rect(0, 0, w, h),
         Paint::Round(120, 60, 520, WithAlpha(kWhite, 150), WithAlpha(kWhite, 0)));
    // Bokeh: fixed circles, large and faint, small and brighter.
    const double kDots[][4] = {{90, 420, 70, 40},  {210, 140, 38, 60}, {330, 520, 52, 45},
                               {480, 90, 28, 70},  {560, 300, 90, 30}, {690, 160, 46, 55},
                               {730, 480, 64, 40}, {400, 260, 22, 80}, {140, 260, 18, 90},
                               {620, 560, 30, 60}, {760, 60, 20, 80},  {40, 80, 26, 70}};
    for (const auto& d : kDots)
        Fill(Path::Circle(d[0], d[1], d[2]),
             Paint::Round(d[0], d[1], d[2], WithAlpha(kWhite, int(d[3] * 1.6)),
                          WithAlpha(kWhite, int(d[3] * 0.6))));
    // Two gentle waves along the bottom.
    Path wave1;
    wave1.MoveTo(0, 470).CubicTo(200, 420, 420, 540, 800, 450).LineTo(800, 600).LineTo(0, 600);
    Fill(wave1, Paint::Vertical(430, WithAlpha(kBlueLight, 170), 600, WithAlpha(kBlueMid, 150)));
    Path wave2;
    wave2.MoveTo(0, 540).CubicTo(260, 500, 520, 590, 800, 520).LineTo(800, 600).LineTo(0, 600);
    Fill(wave2,
         Paint::Vertical(500, WithAlpha(kPink, 160), 600, WithAlpha({240, 160, 200, 255}, 170)));
    // A ribbon of small hearts across the sky.
    for (int i = 0; i < 9; ++i) {
        double x = 60 + i * 85, y = 330 + 30 * std::sin(i * 0.9);
        Fill(Path::Heart(x, y, 14 + (i % 3) * 4, 12 + (i % 3) * 4), WithAlpha(kWhite, 150));
    }
    (void)w;
}

void PaintMouseCursor(int, int) {
    // The tip is the picture's top-left pixel: the game draws it at the pointer position.
    Path arrow = Path::Polygon(
        {{0.5, 0.5}, {0.5, 21}, {5.5, 16.5}, {9.5, 25.5}, {13, 24}, {9, 15.5}, {15.5, 15.5}});
    Fill(arrow, Paint::Vertical(0, kWhite, 26, {226, 236, 255, 255}));
    Stroke(arrow, 1.4, kNavy);
}

void PaintTextBox(int w, int h) {
    // Dark and translucent, so white text reads on any background.
    Panel(0, 0, w, h, 16, {26, 48, 104, 205}, {12, 26, 62, 220});
    Stroke(Path::RoundRect(3, 3, w - 6, h - 6, 13), 2, {150, 192, 255, 170});
    Sheen(0, 0, w, h, 16, 40);
    // A thin accent line under the first text line.
    Line(30, h - 14, w - 30, h - 14, 1.5, {120, 170, 255, 110});
}

void PaintNameBox(int w, int) {
    // A tab above the text box; its lower part stays clear where the box lies.
    Panel(0, 2, w, 32, 14, kBluePale, {205, 225, 252, 255}, kBlueDark, 2);
    Sheen(0, 2, w, 32, 14, 90);
    Fill(Path::Circle(24, 18, 6), kBlueAccent);
    Fill(Path::Circle(24, 18, 2.5), kWhite);
    Fill(Path::Circle(w - 24, 18, 3.5), WithAlpha(kBlueAccent, 180));
}

void PaintCommandBox(int w, int h) {
    Panel(0, 24, w, h - 24, 12, {104, 146, 214, 235}, {58, 92, 150, 235}, {200, 222, 255, 200},
          1.5);
    Sheen(0, 24, w, h - 24, 12, 50);
}

void PaintCommandButton(int, int) {
    for (int k = 0; k < 7; ++k) {
        for (int row = 0; row < 2; ++row) {
            double x = 96 * k, y = 22 * row;
            bool selected = row == 1;
            Rgba top = selected ? kWhite : Rgba{236, 244, 255, 255};
            Rgba bottom = selected ? Rgba{214, 234, 255, 255} : Rgba{196, 220, 250, 255};
            Rgba border = selected ? kBlueAccent : Rgba{120, 160, 214, 255};
            if (k == 5) {  // the running cell
                top = selected ? Rgba{190, 225, 255, 255} : Rgba{170, 210, 255, 255};
                bottom = selected ? Rgba{140, 196, 255, 255} : Rgba{126, 180, 242, 255};
                border = {40, 100, 200, 255};
            } else if (k == 6) {  // the back cell
                top = {214, 228, 246, 255};
                bottom = {178, 200, 232, 255};
                border = kBlueMid;
            }
            Panel(x + 1, y + 1, 94, 20, 10, top, bottom, border, selected ? 2 : 1.2);
            if (k < 5) Icon(k, x + 11, y + 11, 9, selected ? kBlueAccent : Rgba{70, 110, 170, 255});
        }
    }
}

void PaintLogNameBox(int w, int h) {
    // The right end is the stretched column, so the panel runs past the picture's edge.
    Panel(0, 1, w + 20, h - 2, 11, kBluePale, {208, 227, 252, 255}, kBlueMid, 1.2);
    Fill(Path::RoundRect(5, 5, 6, h - 10, 3), kBlueAccent);
}

void PaintProf(int w, int h) {
    Fill(Path::Circle(w / 2.0, h / 2.0, w / 2.0 - 1),
         Paint::Vertical(0, {170, 214, 200, 255}, h, {90, 160, 170, 255}));
    Fill(Path::Circle(w / 2.0, h * 0.4, w * 0.17), kWhite);
    Fill(Path::Ellipse(w / 2.0, h * 0.86, w * 0.3, h * 0.22), kWhite);
    Stroke(Path::Circle(w / 2.0, h / 2.0, w / 2.0 - 2), 3, kWhite);
}

void PaintProf2(int w, int h) {
    Fill(Path::Circle(w / 2.0, h / 2.0, w / 2.0 - 1),
         Paint::Vertical(0, {255, 214, 232, 255}, h, {236, 140, 186, 255}));
    // Long hair behind the head, then the face.
    Fill(Path::RoundRect(w * 0.28, h * 0.2, w * 0.44, h * 0.55, w * 0.2), {120, 70, 60, 255});
    Fill(Path::Circle(w / 2.0, h * 0.42, w * 0.16), kSkin);
    Fill(Path::Ellipse(w / 2.0, h * 0.3, w * 0.19, h * 0.1), {120, 70, 60, 255});
    Fill(Path::Ellipse(w / 2.0, h * 0.88, w * 0.28, h * 0.2), kWhite);
    Fill(Path::Heart(w * 0.78, h * 0.22, 16, 14), kWhite);
    Stroke(Path::Circle(w / 2.0, h / 2.0, w / 2.0 - 2), 3, kWhite);
}

void PaintLock(int, int) {
    Stroke(Path::RoundRect(3, 1, 6, 9, 3), 1.6, {96, 106, 124, 255});
    Fill(Path::RoundRect(1, 6, 10, 8, 2),
         Paint::Vertical(6, {150, 160, 178, 255}, 14, {96, 106, 124, 255}));
    Fill(Path::Circle(6, 9.5, 1.3), kWhite);
}

void PaintCostBox(int, int) {
    Panel(0, 0, 91, 32, 9, {92, 132, 196, 235}, {52, 84, 140, 235}, {200, 222, 255, 220}, 1.5);
    Fill(Path::Heart(16, 16, 16, 14), {255, 130, 176, 255});
    Line(30, 9, 30, 23, 1, WithAlpha(kWhite, 120));
    for (int i = 0; i < 3; ++i) HeartCell(91 + 13 * i + 6.5, 5, 12, 10, i, {255, 96, 150, 255});
}

void PaintParticleHeart(int w, int h) {
    Blurred(2, [&] { Fill(Path::Heart(w / 2.0, h / 2.0, w - 6, h - 6), {255, 150, 190, 200}); });
    Fill(Path::Heart(w / 2.0, h / 2.0, w - 10, h - 10),
         Paint::Round(w * 0.4, h * 0.35, w * 0.6, {255, 230, 240, 255}, {255, 110, 160, 255}));
}

void PaintSystemButton(int w, int) {
    // Row 0 mid-tone for a white caption, row 1 light for a black one.
    Panel(1, 1, w - 2, 41, 12, {118, 158, 218, 255}, {70, 106, 168, 255}, {210, 228, 255, 230},
          1.5);
    Sheen(1, 1, w - 2, 41, 12, 60);
    Panel(1, 44, w - 2, 41, 12, {250, 252, 255, 255}, {206, 226, 252, 255}, kBlueAccent, 2);
    Sheen(1, 44, w - 2, 41, 12, 90);
}

void PaintHeart(int, int) {
    const Rgba rows[2] = {kHeartRed, {255, 120, 182, 255}};
    for (int row = 0; row < 2; ++row) {
        double y = 35.0 * row;
        for (int i = 0; i < 3; ++i) HeartCell(31 * i + 15.5, y + 17.5, 27, 25, i, rows[row]);
        // The tail carries the tens in white, so it is dark enough for that.
        Panel(93 + 2, y + 5, 39, 25, 10, Darker(rows[row], 0.2), Darker(rows[row], 0.45),
              WithAlpha(kWhite, 200), 1.5);
        Fill(Path::Polygon({{95, y + 13}, {90, y + 17.5}, {95, y + 22}}), Darker(rows[row], 0.3));
    }
}

void PaintHeartFlare(int, int) {
    Blurred(4, [] {
        std::vector<Point> half;
        const Path heart = Path::Heart(25.5, 27.5, 34, 32);
        for (const Point& p : heart.contours()[0]) half.push_back({std::min(p.x, 25.5), p.y});
        Fill(Path::Polygon(half), {255, 170, 200, 220});
        Fill(Path::Heart(51 + 25.5, 27.5, 34, 32), {255, 170, 200, 220});
    });
}

void PaintBigHeartFlare(int w, int h) {
    Blurred(5, [&] { Fill(Path::RoundRect(10, 12, w - 20, h - 24, 12), {255, 170, 200, 200}); });
}

void PaintDialogBox(int w, int h) {
    // The system menu's panels draw the four 40x40 corner cells with flat fills between them,
    // and the dialogs stretch the column at x 40 between the end caps: the box is one even
    // white, rounded well inside its corner cells, so that every fill runs on from the corner
    // beside it without a seam.
    Fill(Path::RoundRect(0, 0, w, h, 22), kWhite);
}

void PaintTitleButton(int w, int) {
    // Idle: coloured for a white label; selected: light for the rose label.
    Panel(1, 1, w - 2, 27, 13, {236, 130, 184, 255}, {200, 80, 146, 255}, {255, 230, 242, 230},
          1.5);
    Sheen(1, 1, w - 2, 27, 13, 70);
    Panel(1, 30, w - 2, 27, 13, kWhite, kPinkPale, kRose, 2);
    Fill(Path::Heart(16, 43.5, 10, 9), kRose);
}

void PaintConfigButton(int, int) {
    const int kinds[4] = {3, 5, 6, 7};
    for (int i = 0; i < 4; ++i) {
        for (int row = 0; row < 2; ++row) {
            double cx = 27 * i + 13.5, cy = 27 * row + 13.5;
            if (row == 1) Fill(Path::Circle(cx, cy, 12.5), WithAlpha(kPink, 220));
            Icon(kinds[i], cx, cy, 15, row == 1 ? kRose : Rgba{140, 100, 124, 255});
        }
    }
}

void PaintDreamButton(int w, int) {
    Panel(2, 2, w - 4, 54, 22, {150, 120, 220, 255}, {96, 70, 176, 255}, {236, 226, 255, 230}, 2);
    Sheen(2, 2, w - 4, 54, 22, 70);
    Panel(2, 60, w - 4, 54, 22, kWhite, {244, 236, 255, 255}, kRose, 2.5);
    for (int row = 0; row < 2; ++row) {
        Rgba star = row == 0 ? Rgba{255, 240, 170, 255} : kRose;
        Fill(Path::Star(26, 58 * row + 29, 9, 4, 5), star);
        Fill(Path::Star(w - 26, 58 * row + 29, 9, 4, 5), star);
    }
}

void PaintDreamCost(int, int) {
    Panel(0, 0, 92, 14, 7, {96, 70, 176, 230}, {70, 50, 140, 230});
    for (int i = 0; i < 3; ++i) HeartCell(15 * i + 7.5, 21, 13, 12, i, {255, 96, 150, 255});
}

void PaintInputNameBox(int w, int h) {
    Panel(30, 0, w - 60, 28, 10, {236, 130, 184, 255}, {212, 91, 152, 255});
    Panel(0, 23, w, h - 23, 14, kWhite, kPinkPale, kRose, 2.5);
    // The typing line under the 45-px text.
    Line(14, 102, w - 14, 102, 2, WithAlpha(kPink, 255));
}

void PaintInputNameBoxShadow(int w, int h) {
    Blurred(14, [&] { Fill(Path::RoundRect(110, 75, w - 220, h - 150, 14), {40, 20, 40, 130}); });
}

void PaintConfigBarLineVer(int w, int h) {
    Panel(0, 0, w, h, 3, kBlueMid, kBlueDark);
}
void PaintConfigBarLineHor(int w, int h) {
    Fill(Path::RoundRect(0, 0, w, h, 3), Paint::Vertical(0, kBlueMid, h, kBlueDark));
}

void PaintConfigBarPoint(int w, int h) {
    Fill(Path::Circle(w / 2.0, h / 2.0, 5.5), kBlueDark);
    Fill(Path::Circle(w / 2.0, h / 2.0, 2.5), kWhite);
}

void PaintConfigBarCursor(int w, int) {
    for (int row = 0; row < 2; ++row) {
        double cy = 30 * row + 15;
        if (row == 1)
            Blurred(2.5, [&] { Fill(Path::Circle(w / 2.0, cy, 13), WithAlpha(kPink, 255)); });
        Fill(Path::Circle(w / 2.0, cy, 11.5),
             Paint::Vertical(cy - 12, kWhite, cy + 12, row ? kPinkPale : kBluePale));
        Stroke(Path::Circle(w / 2.0, cy, 11), 2, row ? kRose : kBlueAccent);
        Fill(Path::Circle(w / 2.0, cy, 4), row ? kRose : kBlueAccent);
    }
}

void PaintConfigBarValueBox(int w, int h) {
    Panel(0, 0, w, h, 6, kWhite, {244, 246, 250, 255}, kBlueMid, 1.2);
}

void PaintConfigCheckBox(int, int) {
    for (int row = 0; row < 4; ++row) {
        bool on = row % 2 == 1, highlight = row >= 2;
        double y = 21 * row;
        for (int col = 0; col < 2; ++col) {
            double x = 21 * col, cx = x + 10.5, cy = y + 10.5;
            if (highlight) Fill(Path::RoundRect(x, y, 21, 21, 6), WithAlpha(kPink, 200));
            if (col == 0) {
                Fill(Path::Circle(cx, cy, 7.5), kWhite);
                Stroke(Path::Circle(cx, cy, 7), 1.6, highlight ? kRose : kBlueDark);
                if (on) Fill(Path::Circle(cx, cy, 3.8), highlight ? kRose : kBlueAccent);
            } else {
                Fill(Path::RoundRect(x + 3, y + 3, 15, 15, 3), kWhite);
                Stroke(Path::RoundRect(x + 3.5, y + 3.5, 14, 14, 3), 1.6,
                       highlight ? kRose : kBlueDark);
                if (on) {
                    Rgba c = highlight ? kRose : kBlueAccent;
                    Line(x + 6.5, y + 10.5, x + 9.5, y + 14, 2.4, c);
                    Line(x + 9.5, y + 14, x + 15, y + 6.5, 2.4, c);
                }
            }
        }
    }
}

void PaintConfigCaptionBox(int w, int h) {
    Fill(Path::RoundRect(0, 0, w, h, 12), kWhite);
    Fill(Path::Circle(8, h / 2.0, 3), kRose);
    Fill(Path::Circle(w - 8, h / 2.0, 3), kRose);
}

}  // namespace datagen
