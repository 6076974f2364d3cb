// Paints the girlfriend: each part in every variant, laid out as the game's sheets, and the
// same drawing enlarged for the end stills.
//
// Every part is drawn in the coordinates of the 480x610 body layer (the face layer shares its
// origin); a sheet frame shifts that space onto its cell, and the end stills scale it up.
#include <cmath>
#include <functional>

#include "Painter.h"
#include "Palette.h"
#include "PictureArt.h"
#include "gamelib/Graphics.h"

namespace datagen {

namespace {

// Where the head sits in the body layer.
constexpr double kHeadX = 240, kHeadY = 150, kHeadRx = 80, kHeadRy = 94;
// The end stills draw the same girl 1.475 times larger with her head at (560, 330).
constexpr double kStillScale = 1.475;
constexpr double kStillDx = 560 - kHeadX * kStillScale, kStillDy = 330 - kHeadY * kStillScale;

const Rgba kHairColours[8] = {
    {92, 60, 48, 255},     // 0: the girl in the photo, dark brown
    {44, 40, 50, 255},     // 1: black
    {156, 104, 64, 255},   // 2: light brown
    {236, 200, 120, 255},  // 3: blonde
    {204, 210, 222, 255},  // 4: silver
    {244, 150, 190, 255},  // 5: pink
    {120, 170, 232, 255},  // 6: sky blue
    {170, 62, 52, 255},    // 7: auburn
};
Rgba HairColour(int i) {
    return kHairColours[((i % 8) + 8) % 8];
}

// Paints `count` frames of a one-column sheet; frame i is clipped to its cell and the part is
// drawn in body-layer space shifted by (ox, oy), the part's place in the layer.
void Frames(int frameW, int frameH, int count, double ox, double oy,
            const std::function<void(int)>& paint) {
    for (int i = 0; i < count; ++i) {
        SetClip(0, i * frameH, frameW, (i + 1) * frameH);
        SetTransform(1, -ox, i * frameH - oy);
        paint(i);
        ResetTransform();
        ResetClip();
    }
}

// The same for an end-still sheet: the body-layer drawing is enlarged and placed so that the
// cell's position on the 800x600 still lines up with the other layers.
void StillFrames(int cellW, int cellH, int count, double cellX, double cellY,
                 const std::function<void(int)>& paint) {
    for (int i = 0; i < count; ++i) {
        SetClip(0, i * cellH, cellW, (i + 1) * cellH);
        SetTransform(kStillScale, kStillDx - cellX, kStillDy - cellY + i * cellH);
        paint(i);
        ResetTransform();
        // The badge goes in the cell's own corner, unscaled.
        IndexBadge(6, i * cellH + 6, i, 2);
        ResetClip();
    }
}

// ---- The parts, in body-layer coordinates -------------------------------------------------

void BackHair(int i) {
    const Rgba c = HairColour(i);
    // Length of the hair behind the shoulders: bobs for 2 and 7, long otherwise.
    const double kEnd[8] = {390, 380, 255, 395, 400, 300, 330, 250};
    Path p = Path::Ellipse(kHeadX, 138, 118, 112);
    double end = kEnd[i % 8];
    if (end > 260) p.Add(Path::RoundRect(kHeadX - 112, 140, 224, end - 140, 56));
    if (i == 5) {  // twin tails
        p.Add(Path::Ellipse(kHeadX - 128, 250, 34, 130))
            .Add(Path::Ellipse(kHeadX + 128, 250, 34, 130));
    }
    if (i == 6) p.Add(Path::Ellipse(kHeadX + 96, 230, 40, 110));  // a side ponytail
    Fill(p, Paint::Vertical(30, Lighter(c, 0.12), end, Darker(c, 0.12)));
    Arc(kHeadX, 138, 104, 100, -2.6, -1.9, 4, WithAlpha(Lighter(c, 0.4), 130));
}

void Body(int i) {
    const Rgba skin = kSkin;
    const bool swimsuit = i >= 5;
    const Rgba cloth = Lighter(IndexColour(i), swimsuit ? 0.0 : 0.35);
    // Arms, then the torso and skirt (or legs), then neck and head on top.
    for (double side : {-1.0, 1.0}) {
        Line(kHeadX + side * 84, 312, kHeadX + side * 100, 468, 30,
             swimsuit ? skin : Darker(cloth, 0.08));
        Fill(Path::Circle(kHeadX + side * 101, 478, 15), skin);
    }
    Path torso;
    torso.MoveTo(kHeadX - 88, 318)
        .QuadTo(kHeadX - 80, 290, kHeadX - 40, 286)
        .LineTo(kHeadX + 40, 286)
        .QuadTo(kHeadX + 80, 290, kHeadX + 88, 318)
        .LineTo(kHeadX + 58, 440)
        .LineTo(kHeadX + 120, 610)
        .LineTo(kHeadX - 120, 610)
        .LineTo(kHeadX - 58, 440);
    if (swimsuit) {
        Fill(torso, skin);
        // Legs down to the bottom edge, so the opening's stretched foot stays opaque.
        Line(kHeadX, 470, kHeadX, 610, 2, kSkinShade);
        Path top;
        top.MoveTo(kHeadX - 62, 350)
            .QuadTo(kHeadX - 30, 330, kHeadX - 4, 352)
            .LineTo(kHeadX - 8, 380)
            .QuadTo(kHeadX - 36, 392, kHeadX - 62, 378);
        Path top2;
        top2.MoveTo(kHeadX + 62, 350)
            .QuadTo(kHeadX + 30, 330, kHeadX + 4, 352)
            .LineTo(kHeadX + 8, 380)
            .QuadTo(kHeadX + 36, 392, kHeadX + 62, 378);
        Fill(top.Add(top2), cloth);
        Fill(Path::Polygon(
                 {{kHeadX - 70, 462}, {kHeadX + 70, 462}, {kHeadX + 40, 520}, {kHeadX - 40, 520}}),
             cloth);
        Fill(Path::Circle(kHeadX, 470, 9), Lighter(cloth, 0.5));
    } else {
        Fill(torso, Paint::Vertical(286, Lighter(cloth, 0.15), 610, Darker(cloth, 0.1)));
        Fill(Path::RoundRect(kHeadX - 60, 432, 120, 16, 6), Darker(cloth, 0.25));  // belt
        Path collar;
        collar.MoveTo(kHeadX - 34, 288).LineTo(kHeadX, 322).LineTo(kHeadX + 34, 288);
        Fill(collar, kWhite);
        Fill(Path::Heart(kHeadX, 318, 26, 22),
             Darker(IndexColour(i), 0.1));  // a ribbon at the collar
        Line(kHeadX, 452, kHeadX, 610, 2, WithAlpha(Darker(cloth, 0.2), 120));
    }
    Fill(Path::RoundRect(kHeadX - 20, 215, 40, 86, 14), kSkinShade);
    for (double side : {-1.0, 1.0})
        Fill(Path::Ellipse(kHeadX + side * 78, 160, 12, 20), kSkinShade);
    Fill(Path::Ellipse(kHeadX, kHeadY, kHeadRx, kHeadRy),
         Paint::Vertical(60, kSkin, 244, Mix(kSkin, kSkinShade, 0.4)));
    for (double side : {-1.0, 1.0})
        Fill(Path::Ellipse(kHeadX + side * 50, 190, 16, 8), {255, 160, 170, 90});
}

void Nose(int i) {
    const Rgba c = Mix(kSkinShade, IndexColour(i), 0.45);
    const double x = kHeadX, y = 168;
    switch (i % 8) {
        case 0: {
            Path p;
            p.MoveTo(x - 3, y - 6).QuadTo(x + 4, y + 2, x - 2, y + 8);
            Stroke(p, 2.2, c);
            break;
        }
        case 1:
            Fill(Path::Circle(x, y + 4, 3), c);
            break;
        case 2:
            Line(x, y - 16, x + 3, y + 8, 2.5, c);
            break;
        case 3:
            Line(x + 1, y - 12, x - 4, y + 8, 2.5, c);
            Line(x - 4, y + 8, x + 5, y + 8, 2.5, c);
            break;
        case 4:
            Fill(Path::Polygon({{x, y - 10}, {x + 7, y + 8}, {x - 7, y + 8}}), c);
            break;
        case 5:
            Fill(Path::Circle(x - 4, y + 6, 2.2), c);
            Fill(Path::Circle(x + 4, y + 6, 2.2), c);
            break;
        case 6: {
            Path p;
            p.MoveTo(x - 6, y + 6).QuadTo(x, y + 12, x + 6, y + 6);
            Stroke(p, 2.2, c);
            break;
        }
        default:
            Fill(Path::Ellipse(x, y + 4, 5, 3), c);
            break;
    }
}

void Mouth(int i) {
    const Rgba line{176, 86, 96, 255};
    const double x = kHeadX, y = 202;
    switch (i % 7) {
        case 0: {
            Path p;
            p.MoveTo(x - 12, y - 2).QuadTo(x, y + 8, x + 12, y - 2);
            Stroke(p, 2.6, line);
            break;
        }
        case 1: {
            Path p;
            p.MoveTo(x - 16, y - 4).LineTo(x + 16, y - 4).QuadTo(x, y + 22, x - 16, y - 4);
            Fill(p, {200, 80, 100, 255});
            Fill(Path::Ellipse(x, y + 6, 7, 3.5), {255, 150, 160, 255});
            break;
        }
        case 2:
            Line(x - 10, y + 2, x + 10, y + 2, 2.6, line);
            break;
        case 3: {
            Path p;
            p.MoveTo(x - 12, y + 6).QuadTo(x, y - 4, x + 12, y + 6);
            Stroke(p, 2.6, line);
            break;
        }
        case 4:
            Fill(Path::Ellipse(x, y + 2, 6, 8), {190, 80, 100, 255});
            break;
        case 5: {
            Path p;
            p.MoveTo(x - 14, y + 2)
                .QuadTo(x - 7, y - 5, x, y + 2)
                .QuadTo(x + 7, y + 9, x + 14, y + 2);
            Stroke(p, 2.4, line);
            break;
        }
        default: {
            Path p;
            p.MoveTo(x - 14, y - 2).QuadTo(x - 7, y + 8, x, y).QuadTo(x + 7, y + 8, x + 14, y - 2);
            Stroke(p, 2.6, line);
            break;
        }
    }
}

void FrontHair(int i) {
    const Rgba c = HairColour(i);
    const Paint paint = Paint::Vertical(40, Lighter(c, 0.15), 300, c);
    // The crown follows the head a little outside it; the fringe's lower edge differs per style.
    Path crown;
    const double top = kHeadY - kHeadRy - 8;
    crown.MoveTo(kHeadX - 90, 170)
        .CubicTo(kHeadX - 96, top - 20, kHeadX + 96, top - 20, kHeadX + 90, 170);
    switch (i % 6) {
        case 0:  // straight-cut with soft scallops
            crown.LineTo(kHeadX + 78, 120);
            for (int k = 4; k >= -4; --k)
                crown.QuadTo(kHeadX + k * 17 + 8, 122, kHeadX + k * 17 - 1, 108 + (k % 2 ? 4 : 0));
            crown.LineTo(kHeadX - 78, 120);
            break;
        case 1:  // swept to one side
            crown.LineTo(kHeadX + 80, 100)
                .QuadTo(kHeadX + 20, 92, kHeadX - 40, 122)
                .QuadTo(kHeadX - 70, 128, kHeadX - 82, 140);
            break;
        case 2:  // parted in the middle
            crown.LineTo(kHeadX + 78, 140)
                .QuadTo(kHeadX + 40, 80, kHeadX + 4, 72)
                .LineTo(kHeadX - 4, 72)
                .QuadTo(kHeadX - 40, 80, kHeadX - 78, 140);
            break;
        case 3:  // short and spiky
            crown.LineTo(kHeadX + 80, 110);
            for (int k = 4; k >= -4; --k) crown.LineTo(kHeadX + k * 18, k % 2 ? 96 : 118);
            crown.LineTo(kHeadX - 80, 110);
            break;
        case 4:  // a heavy blunt fringe
            crown.LineTo(kHeadX + 86, 124).LineTo(kHeadX - 86, 124);
            break;
        default:  // pulled back under a band: the forehead shows
            crown.LineTo(kHeadX + 74, 88).QuadTo(kHeadX, 60, kHeadX - 74, 88);
            break;
    }
    Fill(crown, paint);
    if (i % 6 == 5) {
        Path band;
        band.MoveTo(kHeadX - 76, 92)
            .QuadTo(kHeadX, 58, kHeadX + 76, 92)
            .LineTo(kHeadX + 74, 82)
            .QuadTo(kHeadX, 48, kHeadX - 74, 82);
        Fill(band, IndexColour(5));
    } else {
        // Side locks framing the face.
        double len = i % 6 == 3 ? 220 : 290;
        for (double side : {-1.0, 1.0}) {
            Path lock;
            lock.MoveTo(kHeadX + side * 90, 140)
                .QuadTo(kHeadX + side * 98, 220, kHeadX + side * 80, len)
                .QuadTo(kHeadX + side * 74, 210, kHeadX + side * 70, 130);
            Fill(lock, paint);
        }
    }
    Arc(kHeadX - 10, 110, 60, 50, -2.4, -1.7, 4, WithAlpha(kWhite, 110));
}

void Eyes(int i) {
    const Rgba iris = Darker(IndexColour(i), 0.15);
    const Rgba lash{50, 36, 40, 255};
    for (double side : {-1.0, 1.0}) {
        const double x = kHeadX + side * 40, y = 155;
        // Brows.
        Path brow;
        brow.MoveTo(x - 16, 126 - (i == 4 ? side * 4 : 0))
            .QuadTo(x, 118, x + 16, 126 + (i == 4 ? side * 4 : 0));
        Stroke(brow, 2.6, Darker(HairColour(i), 0.2));
        switch (i % 10) {
            case 8: {  // closed, smiling
                Path p;
                p.MoveTo(x - 16, y + 4).QuadTo(x, y - 12, x + 16, y + 4);
                Stroke(p, 3.5, lash);
                continue;
            }
            case 9:  // heart eyes
                Fill(Path::Heart(x, y, 34, 30), {236, 70, 120, 255});
                Fill(Path::Circle(x - 6, y - 6, 4), kWhite);
                continue;
            case 5:  // small dots
                Fill(Path::Circle(x, y, 7), lash);
                Fill(Path::Circle(x - 2, y - 2, 2), kWhite);
                continue;
            default:
                break;
        }
        double ry = i == 3 ? 12 : (i == 4 ? 15 : 21), rx = i == 2 ? 20 : 17;
        Fill(Path::Ellipse(x, y, rx, ry), kWhite);
        Fill(Path::Ellipse(x, y + 2, rx * 0.72, ry * 0.82),
             Paint::Vertical(y - ry, Darker(iris, 0.3), y + ry, Lighter(iris, 0.3)));
        Fill(Path::Ellipse(x, y + 2, rx * 0.34, ry * 0.4), {30, 24, 36, 255});
        Fill(Path::Circle(x - rx * 0.3, y - ry * 0.35, 4.5), kWhite);
        if (i == 7) Fill(Path::Star(x + rx * 0.3, y + ry * 0.3, 5, 2, 4), kWhite);
        // The upper lid; a droopier one for 6 and a sleepy one for 3.
        Path lid;
        double droop = i == 6 ? 6 : 0;
        lid.MoveTo(x - rx - 3, y - ry * 0.3 + droop * (side > 0 ? 0 : 1))
            .QuadTo(x, y - ry - 6 + (i == 3 ? 8 : 0), x + rx + 3,
                    y - ry * 0.3 + droop * (side > 0 ? 1 : 0));
        Stroke(lid, 4, lash);
    }
}

// Long strands that fall behind her shoulder (the end stills' second layer).
void FrontBackLock(int i) {
    const Rgba c = HairColour(i);
    Path lock;
    lock.MoveTo(kHeadX - 92, 150)
        .QuadTo(kHeadX - 130, 300, kHeadX - 110, 420)
        .QuadTo(kHeadX - 80, 300, kHeadX - 70, 160);
    Fill(lock, Paint::Vertical(150, c, 420, Darker(c, 0.2)));
}

// Crown pieces over the hair: plain shine, a tiara, a ribbon or a hairband with a flower.
void Crown(int c) {
    switch (c) {
        case 0:
            Arc(kHeadX + 10, 110, 70, 60, -2.2, -1.3, 5, WithAlpha(kWhite, 120));
            break;
        case 1:
            Fill(Path::Polygon({{kHeadX - 50, 58},
                                {kHeadX - 30, 30},
                                {kHeadX - 10, 50},
                                {kHeadX, 20},
                                {kHeadX + 10, 50},
                                {kHeadX + 30, 30},
                                {kHeadX + 50, 58}}),
                 Paint::Vertical(20, {255, 250, 220, 255}, 58, {220, 200, 130, 255}));
            Fill(Path::Circle(kHeadX, 44, 6), {120, 200, 255, 255});
            break;
        case 2:
            Fill(Path::Polygon({{kHeadX + 40, 50}, {kHeadX + 100, 20}, {kHeadX + 96, 84}}),
                 {255, 120, 170, 255});
            Fill(Path::Polygon({{kHeadX + 40, 50}, {kHeadX - 16, 24}, {kHeadX - 10, 84}}),
                 {255, 120, 170, 255});
            Fill(Path::Circle(kHeadX + 40, 52, 13), {236, 90, 140, 255});
            break;
        default:
            Arc(kHeadX, 124, 94, 84, -3.0, -0.14, 9, {90, 140, 230, 255});
            Fill(Path::Star(kHeadX + 70, 60, 20, 10, 5), {255, 240, 160, 255});
            Fill(Path::Circle(kHeadX + 70, 60, 7), {255, 170, 60, 255});
            break;
    }
}

// The whole girl as the game composes her: body layer, then face layer.
void WholeGirl(int hair, int body, int nose, int mouth, int front, int eye) {
    BackHair(hair);
    Body(body);
    Nose(nose);
    Mouth(mouth);
    FrontHair(front);
    Eyes(eye);
}

}  // namespace

// ---- Part sheets: one column of frames, each with its index badge -------------------------

void PaintHairSheet(int, int) {
    Frames(290, 401, 8, 95, 0, [](int i) {
        BackHair(i);
        IndexBadge(325, 95, i, 2);
    });
}

void PaintBodySheet(int, int) {
    Frames(480, 595, 9, 0, 15, [](int i) {
        Body(i);
        IndexBadge(231, 334, i, 2);
    });
}

void PaintNoseSheet(int, int) {
    Frames(32, 72, 8, 224, 117, [](int i) {
        Nose(i);
        IndexBadge(234, 144, i, 1.2);
    });
}

void PaintMouthSheet(int, int) {
    Frames(56, 33, 7, 212, 185, [](int i) {
        Mouth(i);
        IndexBadge(256, 203, i, 1.2);
    });
}

void PaintFrontHairSheet(int, int) {
    Frames(281, 310, 6, 100, 1, [](int i) {
        FrontHair(i);
        IndexBadge(192, 70, i, 1.5);
    });
}

void PaintEyeSheet(int, int) {
    Frames(167, 102, 10, 157, 99, [](int i) {
        Eyes(i);
        IndexBadge(234, 103, i, 1.5);
    });
}

// ---- End stills: the same parts enlarged onto the two-shot photo --------------------------

void PaintEndStillBackBack(int, int) {
    StillFrames(513, 543, 8, 287, 57, BackHair);
}
void PaintEndStillFrontBack(int, int) {
    StillFrames(156, 433, 5, 321, 167, FrontBackLock);
}
void PaintEndStillBody(int, int) {
    StillFrames(437, 527, 9, 364, 74, Body);
}
void PaintEndStillBackFront(int, int) {
    StillFrames(405, 431, 4, 379, 51, Crown);
}
void PaintEndStillNose(int, int) {
    StillFrames(83, 125, 8, 495, 325, Nose);
}
void PaintEndStillMouth(int, int) {
    // Her mouth sits a little lower in the photo than the face layer's place for it.
    StillFrames(126, 79, 7, 513, 412 - 30 * kStillScale, Mouth);
}
void PaintEndStillFrontFront(int, int) {
    StillFrames(556, 544, 6, 244, 56, FrontHair);
}
void PaintEndStillEye(int, int) {
    StillFrames(315, 251, 10, 385, 224, Eyes);
}

void PaintEndStillMe(int, int) {
    // The hero on the left, turned towards her, making a peace sign; clear where she is.
    const Rgba hair{50, 44, 54, 255}, shirt{90, 130, 200, 255};
    Path body;
    body.MoveTo(-40, 600)
        .LineTo(-20, 470)
        .QuadTo(60, 400, 190, 410)
        .QuadTo(300, 420, 340, 520)
        .LineTo(360, 600);
    Fill(body, Paint::Vertical(400, Lighter(shirt, 0.15), 600, shirt));
    Fill(Path::RoundRect(170, 330, 50, 90, 18), kSkinShade);
    Fill(Path::Ellipse(200, 290, 92, 106), kSkin);
    Fill(Path::Ellipse(112, 300, 14, 24), kSkinShade);
    Path h;
    h.MoveTo(100, 300)
        .CubicTo(80, 150, 300, 130, 300, 250)
        .QuadTo(260, 210, 200, 228)
        .QuadTo(150, 220, 120, 320);
    Fill(h, hair);
    for (double x : {215.0, 270.0}) {
        Fill(Path::Ellipse(x, 300, 7, 10), {40, 36, 46, 255});
        Fill(Path::Circle(x - 2, 296, 2.5), kWhite);
    }
    Path smile;
    smile.MoveTo(226, 350).QuadTo(245, 364, 262, 348);
    Stroke(smile, 3, {170, 90, 90, 255});
    // The raised hand with two fingers up.
    Line(300, 520, 360, 400, 46, shirt);
    Fill(Path::RoundRect(340, 340, 46, 60, 16), kSkin);
    Line(350, 345, 340, 290, 14, kSkin);
    Line(372, 345, 388, 292, 14, kSkin);
}

void PaintTitleCharacter(int w, int h) {
    // The photo girl, fitted into the title's left column.
    double s = std::min(w / 480.0, h / 610.0) * 1.05;
    SetTransform(s, (w - 480 * s) / 2, h - 610 * s);
    WholeGirl(0, 0, 0, 0, 0, 0);
    ResetTransform();
}

}  // namespace datagen
