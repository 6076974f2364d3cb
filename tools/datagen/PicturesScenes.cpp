// Paints the backgrounds the script shows and the people who stand in front of them.
#include <cmath>

#include "Painter.h"
#include "Palette.h"
#include "PictureArt.h"

namespace datagen {

namespace {

// Fills one band across the full width w, from y0 down to y1, with a vertical gradient. The street
// calls it with 0 and 420, so the band is 420 tall and ends where the pavement starts at y 420.
void Sky(double y0, double y1, Rgba top, Rgba bottom, int w) {
    Fill(Path::Rect(0, y0, w, y1 - y0), Paint::Vertical(y0, top, y1, bottom));
}

// Builds one path from a wide ellipse and two circles raised above it on the left and right, then
// fills it in a single call with white at the given alpha. s scales every offset and size, so s
// 0.7 gives ellipse arguments of 42 and 15.4.
void Cloud(double cx, double cy, double s, int alpha = 235) {
    Path p = Path::Ellipse(cx, cy, 60 * s, 22 * s);
    p.Add(Path::Circle(cx - 25 * s, cy - 12 * s, 24 * s))
        .Add(Path::Circle(cx + 12 * s, cy - 20 * s, 30 * s));
    Fill(p, WithAlpha(kWhite, alpha));
}

// The trunk runs from ground - 110s down to the ground. It is filled first, so the crown filled
// after it lies over its upper end.
void Tree(double x, double ground, double s, Rgba leaves) {
    Fill(Path::RoundRect(x - 9 * s, ground - 110 * s, 18 * s, 110 * s, 6 * s), {132, 96, 72, 255});
    Path crown = Path::Circle(x, ground - 150 * s, 62 * s);
    crown.Add(Path::Circle(x - 45 * s, ground - 115 * s, 42 * s))
        .Add(Path::Circle(x + 45 * s, ground - 118 * s, 45 * s));
    // The crown's gradient runs from a lighter leaf colour at 210s above the ground to the plain
    // leaf colour at 80s above it, so the top of the crown reads as lit.
    Fill(crown, Paint::Vertical(ground - 210 * s, Lighter(leaves, 0.2), ground - 80 * s, leaves));
    Fill(Path::Circle(x - 20 * s, ground - 175 * s, 18 * s), WithAlpha(kWhite, 50));
}

// The wall runs from y down to the ground and is lighter at the top. The roof ledge is 8 wider
// than the wall and starts 6 above y, so it overlaps the wall by 2.
void Building(double x, double y, double w, double ground, Rgba wall, int seed) {
    Fill(Path::Rect(x, y, w, ground - y), Paint::Vertical(y, Lighter(wall, 0.15), ground, wall));
    Fill(Path::Rect(x - 4, y - 6, w + 8, 8), Darker(wall, 0.2));
    // Window rows start 20 below the top and repeat every 46 while the row top stays above ground
    // - 50. Columns start 14 in and repeat every 38 while the left edge stays below x + w - 30.
    // For x 0, y 130, w 180 and ground 420 this gives 4 columns (14, 52, 90, 128) and 5 rows (150
    // to 334).
    for (double wy = y + 20; wy < ground - 50; wy += 46) {
        for (double wx = x + 14; wx < x + w - 30; wx += 38) {
            // The lit pattern depends only on position and seed, so the picture is the same on
            // every run and each seed lights different windows. With seed 1, the window at
            // (14,150) gives 98+450+1=549, remainder 4, so it is unlit. The window at (52,150)
            // gives 364+450+1=815, remainder 0, so it is lit.
            bool lit = (int(wx * 7 + wy * 3) + seed) % 5 == 0;
            Fill(Path::RoundRect(wx, wy, 22, 28, 3),
                 lit ? Rgba{255, 238, 170, 255} : Rgba{170, 205, 240, 255});
        }
    }
}

void Fish(double cx, double cy, double s, Rgba c, bool left) {
    // d mirrors the fish. The tail spans cx - d·22s to cx - d·40s and the eye sits at cx + d·14s,
    // so with left set the eye is on the left and the tail on the right.
    double d = left ? -1 : 1;
    Fill(Path::Ellipse(cx, cy, 26 * s, 12 * s), c);
    Fill(Path::Polygon({{cx - d * 22 * s, cy},
                        {cx - d * 40 * s, cy - 12 * s},
                        {cx - d * 40 * s, cy + 12 * s}}),
         c);
    Fill(Path::Circle(cx + d * 14 * s, cy - 3 * s, 2.5 * s), {20, 30, 60, 255});
}

// A standing person seen from the front, feet below the picture's bottom edge.
struct Look {
    // These are the colours for the hair, the upper clothes and the lower clothes. accent colours
    // either the tie or the round badge at the collar.
    Rgba hair, top, bottom, accent;
    // longHair adds a hair panel behind the shoulders and lengthens the side locks from 50s to
    // 110s.
    bool longHair;
    // With tie set, a diamond tie runs from headY+140s to headY+240s in place of the round badge.
    bool tie;
};
// Every point is an offset from (cx, headY), the head's centre, times s. Parts are filled back to
// front so each later fill covers the earlier ones: legs, long hair, arms, neck, torso, collar,
// tie or badge, head, hair, fringe, then the face. With s 1 the hands sit at ±97 and the legs end
// 700 below headY.
void Person(double cx, double headY, double s, const Look& look) {
    const Rgba skin = kSkin;
    // Legs and trousers or skirt.
    Fill(Path::Polygon({{cx - 70 * s, headY + 300 * s},
                        {cx + 70 * s, headY + 300 * s},
                        {cx + 60 * s, headY + 700 * s},
                        {cx - 60 * s, headY + 700 * s}}),
         look.bottom);
    // This darker line marks the gap between the legs. It starts at headY+330s, just under the
    // torso's lower edge at headY+320s.
    Line(cx, headY + 330 * s, cx, headY + 700 * s, 3 * s, Darker(look.bottom, 0.2));
    // Long hair is filled before the arms and torso, so only its part beside the neck and above
    // the shoulders stays visible. It spans headY-40s to headY+190s.
    if (look.longHair)
        Fill(Path::RoundRect(cx - 70 * s, headY - 40 * s, 140 * s, 230 * s, 60 * s), look.hair);
    // Arms behind the torso.
    for (double side : {-1.0, 1.0}) {
        // Each arm is a 34s-wide line from shoulder to hip, darker than the top. A skin circle 15s
        // below the line's end forms the hand. The arms go in before the torso so their shoulder
        // ends are hidden.
        Line(cx + side * 78 * s, headY + 135 * s, cx + side * 96 * s, headY + 320 * s, 34 * s,
             Darker(look.top, 0.12));
        Fill(Path::Circle(cx + side * 97 * s, headY + 335 * s, 17 * s), skin);
    }
    // Neck and torso.
    Fill(Path::Rect(cx - 16 * s, headY + 70 * s, 32 * s, 50 * s), kSkinShade);
    // The shoulder edge curves up through a control point at headY+100s between shoulders at ±80s.
    // The sides then narrow to ±70s at the waist, headY+320s, which overlaps the legs' top at
    // headY+300s.
    Path torso;
    torso.MoveTo(cx - 80 * s, headY + 130 * s)
        .QuadTo(cx, headY + 100 * s, cx + 80 * s, headY + 130 * s)
        .LineTo(cx + 70 * s, headY + 320 * s)
        .LineTo(cx - 70 * s, headY + 320 * s);
    Fill(torso,
         Paint::Vertical(headY + 100 * s, Lighter(look.top, 0.1), headY + 320 * s, look.top));
    // This skin-shade triangle over the torso's top forms a V neckline down to headY+150s.
    Fill(Path::Polygon({{cx - 22 * s, headY + 112 * s},
                        {cx + 22 * s, headY + 112 * s},
                        {cx, headY + 150 * s}}),
         kSkinShade);
    // The tie is widest, ±10s, at headY+160s, which is also the centre height of the 9s badge used
    // without a tie.
    if (look.tie)
        Fill(Path::Polygon({{cx, headY + 140 * s},
                            {cx + 10 * s, headY + 160 * s},
                            {cx, headY + 240 * s},
                            {cx - 10 * s, headY + 160 * s}}),
             look.accent);
    else
        Fill(Path::Circle(cx, headY + 160 * s, 9 * s), look.accent);
    // Head.
    Fill(Path::Ellipse(cx, headY, 62 * s, 72 * s), skin);
    // The hair cap is an ellipse centred 40s above the head's centre. The side locks hang at ±52s
    // to ±68s and end at headY+80s with long hair, otherwise at headY+20s.
    Path hair = Path::Ellipse(cx, headY - 40 * s, 68 * s, 42 * s);
    hair.Add(Path::Rect(cx - 68 * s, headY - 30 * s, 16 * s, look.longHair ? 110 * s : 50 * s));
    hair.Add(Path::Rect(cx + 52 * s, headY - 30 * s, 16 * s, look.longHair ? 110 * s : 50 * s));
    Fill(hair, look.hair);
    // The fringe's lower edge is two curves that meet in a point at cx-10s, 30s above the head's
    // centre, slightly left of middle. Its top edge is straight at headY-44s, inside the hair cap.
    Path fringe;
    fringe.MoveTo(cx - 60 * s, headY - 24 * s)
        .QuadTo(cx - 30 * s, headY - 10 * s, cx - 10 * s, headY - 30 * s)
        .QuadTo(cx + 20 * s, headY - 10 * s, cx + 60 * s, headY - 24 * s)
        .LineTo(cx + 60 * s, headY - 44 * s)
        .LineTo(cx - 60 * s, headY - 44 * s);
    Fill(fringe, look.hair);
    // Each side gets an eye, a white highlight 2s toward the middle and 3s up, and a translucent
    // pink cheek further out and lower.
    for (double side : {-1.0, 1.0}) {
        Fill(Path::Ellipse(cx + side * 24 * s, headY + 8 * s, 6 * s, 9 * s), {50, 40, 60, 255});
        Fill(Path::Circle(cx + side * 22 * s, headY + 5 * s, 2.2 * s), kWhite);
        Fill(Path::Ellipse(cx + side * 34 * s, headY + 30 * s, 10 * s, 5 * s),
             {255, 170, 170, 120});
    }
    // The control point lies 12s below the ends, and y grows downward, so the stroked curve bends
    // down into a smile.
    Path smile;
    smile.MoveTo(cx - 14 * s, headY + 38 * s)
        .QuadTo(cx, headY + 50 * s, cx + 14 * s, headY + 38 * s);
    Stroke(smile, 2.5 * s, {170, 90, 90, 255});
}

}  // namespace

void PaintBgRoom(int w, int h) {
    FillAll(Paint::Vertical(0, {255, 246, 232, 255}, h, {250, 228, 214, 255}));
    // Wallpaper stripes.
    for (int x = 0; x < w; x += 40) Fill(Path::Rect(x, 0, 14, 430), {255, 255, 255, 60});
    // Window with the morning sky and curtains.
    Fill(Path::RoundRect(470, 70, 250, 230, 8), {244, 236, 226, 255});
    Fill(Path::Rect(484, 84, 222, 202),
         Paint::Vertical(84, {150, 200, 250, 255}, 286, {214, 236, 255, 255}));
    Cloud(560, 160, 0.7);
    // The bars at x 595 and y 185 are the midpoints of the glass, which spans 484..706 and
    // 84..286, so they split it into four panes.
    Line(595, 84, 595, 286, 6, {244, 236, 226, 255});
    Line(484, 185, 706, 185, 6, {244, 236, 226, 255});
    for (double side : {0.0, 1.0}) {
        double x = side ? 690 : 440;
        Path curtain;
        curtain.MoveTo(x, 60)
            .LineTo(x + 60, 60)
            .QuadTo(x + 30 + (side ? -30 : 30), 200, x + 60 - side * 60 + (side ? 40 : -40) * 0,
                    330)
            .LineTo(x, 330);
        Fill(curtain, Paint::Vertical(60, {250, 180, 200, 255}, 330, {236, 150, 180, 255}));
    }
    // The rod is filled after the curtains, so its bar from y 52 to 62 covers their top edges at y
    // 60.
    Fill(Path::Rect(420, 52, 350, 10), {190, 150, 130, 255});
    // Floor.
    Fill(Path::Rect(0, 430, w, h - 430),
         Paint::Vertical(430, {214, 170, 130, 255}, h, {180, 132, 98, 255}));
    // The floorboard lines repeat every 34 from y 450 to the bottom.
    for (int y = 450; y < h; y += 34) Line(0, y, w, y, 1.5, {160, 116, 86, 120});
    // Bed with a pillow and a blanket.
    Fill(Path::RoundRect(30, 320, 330, 170, 18), {246, 246, 252, 255});
    Fill(Path::RoundRect(30, 380, 330, 120, 18),
         Paint::Vertical(380, {150, 190, 240, 255}, 500, {110, 150, 214, 255}));
    Fill(Path::RoundRect(50, 334, 110, 52, 20), kWhite);
    // The headboard post spans x 20..44 and overlaps the bed's left end at 30. It is filled after
    // the bed, so it stands in front.
    Fill(Path::RoundRect(20, 280, 24, 240, 8), {190, 140, 110, 255});
    // A shelf with books and a lamp.
    Fill(Path::Rect(560, 360, 200, 12), {190, 140, 110, 255});
    const Rgba books[] = {{230, 110, 110, 255},
                          {110, 170, 230, 255},
                          {250, 200, 90, 255},
                          {140, 200, 140, 255},
                          {200, 140, 220, 255}};
    // Odd-numbered books start 10 lower and are 10 shorter, so every book ends at y 360, the shelf
    // top. For i=1 that is 310+50=360.
    for (int i = 0; i < 5; ++i)
        Fill(Path::RoundRect(580 + i * 24, 300 + (i % 2) * 10, 20, 60 - (i % 2) * 10, 3), books[i]);
    Fill(Path::Polygon({{710, 290}, {750, 290}, {760, 330}, {700, 330}}), {255, 236, 180, 255});
    Fill(Path::Rect(727, 330, 6, 30), {150, 120, 100, 255});
    // The glow is filled last, so it tints the shelf and wall. Its alpha fades from 90 at the lamp
    // to 0 at radius 70.
    Fill(Path::Circle(730, 310, 70),
         Paint::Round(730, 310, 70, {255, 244, 200, 90}, {255, 244, 200, 0}));
}

// All five buildings stand on y 420, where the sky ends and the pavement begins. Seeds 1 to 5 give
// each building its own lit windows.
void PaintBgStreet(int w, int h) {
    Sky(0, 420, {120, 180, 245, 255}, {214, 236, 255, 255}, w);
    Cloud(150, 90, 1.0);
    Cloud(600, 60, 0.8);
    Building(0, 130, 180, 420, {236, 200, 180, 255}, 1);
    Building(190, 60, 150, 420, {200, 210, 228, 255}, 2);
    Building(350, 170, 190, 420, {244, 226, 190, 255}, 3);
    Building(550, 90, 130, 420, {214, 190, 214, 255}, 4);
    Building(690, 150, 120, 420, {190, 220, 200, 255}, 5);
    // Pavement and road.
    Fill(Path::Rect(0, 420, w, 70), {226, 218, 210, 255});
    // Each paving joint moves 30 to the left between the pavement's top at 420 and its bottom at
    // 490.
    for (int x = 0; x < w; x += 60) Line(x, 420, x - 30, 490, 1.5, {200, 190, 182, 255});
    Fill(Path::Rect(0, 490, w, h - 490),
         Paint::Vertical(490, {120, 124, 136, 255}, h, {90, 94, 106, 255}));
    for (int x = 20; x < w; x += 140)
        Fill(Path::RoundRect(x, 540, 80, 10, 4), {250, 250, 250, 220});
    // Street lamps and trees.
    for (double x : {120.0, 520.0}) {
        // The lamp pole runs from 250 to 425, so its foot ends 5 into the pavement.
        Fill(Path::RoundRect(x - 4, 250, 8, 175, 3), {70, 80, 100, 255});
        Fill(Path::RoundRect(x - 16, 238, 32, 18, 8), {70, 80, 100, 255});
        Fill(Path::Circle(x, 258, 10), {255, 240, 190, 255});
    }
    // The trees are filled after the buildings and lamps, so they stand in front of them.
    Tree(320, 425, 0.9, {110, 176, 110, 255});
    Tree(720, 425, 1.0, {96, 166, 104, 255});
}

void PaintBgCinema(int w, int h) {
    // The glow covers the whole canvas. It is centred at (400,170), near the screen's centre at
    // (400,175), and fades out at radius 420.
    FillAll(Paint::Vertical(0, {40, 16, 30, 255}, h, {20, 8, 16, 255}));
    // The screen's glow and the screen.
    Fill(Path::Rect(0, 0, w, h),
         Paint::Round(400, 170, 420, {120, 140, 200, 110}, {120, 140, 200, 0}));
    Fill(Path::RoundRect(130, 50, 540, 250, 6),
         Paint::Vertical(50, {214, 228, 255, 255}, 300, {160, 184, 236, 255}));
    Fill(Path::Circle(400, 175, 60), {255, 255, 255, 120});
    // Curtains on both sides.
    for (double side : {0.0, 1.0}) {
        // The two curtains are each 120 wide, at x 0 and x 680. Each gets four fold lines at 15,
        // 45, 75 and 105. The valance filled afterwards covers their tops.
        double x = side ? 680 : 0;
        Fill(Path::Rect(x, 0, 120, 380),
             Paint::Horizontal(x, {150, 24, 48, 255}, x + 120, {110, 14, 34, 255}));
        for (int i = 0; i < 4; ++i)
            Line(x + 15 + i * 30, 0, x + 15 + i * 30, 380, 4, {180, 40, 70, 160});
    }
    Fill(Path::Rect(0, 0, w, 36), {130, 20, 44, 255});
    // Rows of seats in silhouette.
    for (int row = 0; row < 4; ++row) {
        // The rows are 62 apart and each seat is 90 tall, so every lower row covers 28 of the row
        // behind it. Odd rows shift by 36, half the 72 pitch, to stagger the seats. The first seat
        // starts at -20, past the left edge.
        double y = 360 + row * 62;
        for (int i = 0; i < 12; ++i) {
            double x = -20 + i * 72 + (row % 2) * 36;
            Fill(Path::RoundRect(x, y, 62, 90, 16),
                 Paint::Vertical(y, {120, 30, 50, 255}, y + 90, {60, 10, 26, 255}));
        }
    }
}

void PaintBgAquarium(int w, int h) {
    FillAll(Paint::Vertical(0, {40, 140, 210, 255}, h, {8, 36, 90, 255}));
    // Light from above in slanted rays.
    for (int i = 0; i < 6; ++i) {
        double x = 60 + i * 140;
        // Each ray is 60 wide at the top and 120 wide at the bottom, slanting right, with alpha
        // 36.
        Fill(Path::Polygon({{x, 0}, {x + 60, 0}, {x + 160, double(h)}, {x + 40, double(h)}}),
             {200, 240, 255, 36});
    }
    const Rgba fish[] = {
        {255, 170, 80, 255}, {255, 230, 110, 255}, {120, 220, 240, 255}, {255, 140, 170, 255}};
    for (int i = 0; i < 14; ++i) {
        // Positions come from i times a step, taken modulo a span, which spreads the fish without
        // randomness. For i=1 this gives x 213, y 177, scale 0.9, the second colour, facing right.
        // Fish with even i face left.
        double x = 40 + (i * 173) % 760, y = 80 + (i * 97) % 380;
        Fish(x, y, 0.6 + (i % 3) * 0.3, fish[i % 4], i % 2 == 0);
    }
    for (int i = 0; i < 30; ++i) {
        double x = 30 + (i * 131) % 740, y = 40 + (i * 211) % 480;
        // The bubbles are placed the same way, as outlines with radius 3 to 7 from i % 5.
        Stroke(Path::Circle(x, y, 3 + i % 5), 1.5, {220, 245, 255, 150});
    }
    // Sand, rocks and weeds.
    Path sand;
    // The sand's top edge runs from y 500 at the left to 510 at the right, bowed up by a control
    // point at 460. Its gradient starts at 470, near the crest.
    sand.MoveTo(0, 500).QuadTo(400, 460, 800, 510).LineTo(800, 600).LineTo(0, 600);
    Fill(sand, Paint::Vertical(470, {230, 214, 170, 255}, 600, {190, 170, 130, 255}));
    for (double x : {90.0, 250.0, 620.0, 730.0}) {
        Path weed;
        // Each weed blade is two curves: from the base up to the tip at (x+10, 330), then back
        // down to x+12. This leaves a base 12 wide at y 520.
        weed.MoveTo(x, 520).QuadTo(x - 30, 420, x + 10, 330).QuadTo(x - 10, 430, x + 12, 520);
        Fill(weed, {60, 160, 110, 255});
    }
    Fill(Path::Ellipse(420, 520, 80, 40), {110, 110, 130, 255});
    // The dark frame of the tank.
    Stroke(Path::Rect(0, 0, w, h), 24, {10, 20, 40, 255});
    Line(0, 40, w, 40, 3, {200, 240, 255, 60});
}

void PaintBgCafeTall(int w, int h) {
    // Upper half: the café outside under the sky; lower half: the table inside.
    Sky(0, 600, {140, 196, 250, 255}, {236, 244, 255, 255}, w);
    Cloud(200, 110, 1.1);
    Cloud(620, 180, 0.8);
    // The café front spans y 260..620. Its lowest 20 are covered by the inside section, which
    // starts at 600.
    Fill(Path::Rect(80, 260, 640, 360), {250, 240, 226, 255});
    // The awning is eight scallops, each 80 wide, from x 80 to 720. Each is a rect plus an ellipse
    // hanging at y 290; even ones are green and odd ones white.
    for (int i = 0; i < 8; ++i) {
        Path scallop = Path::Rect(80 + i * 80, 250, 80, 40);
        scallop.Add(Path::Ellipse(120 + i * 80, 290, 40, 18));
        Fill(scallop, i % 2 ? kWhite : Rgba{120, 180, 150, 255});
    }
    Fill(Path::RoundRect(270, 190, 260, 54, 14), {90, 60, 50, 255});
    Fill(Path::Heart(300, 217, 22, 20), {255, 180, 200, 255});
    Text(324, 193 + 3, "CAFE", 7, kWhite);
    for (double x : {140.0, 520.0})
        Fill(Path::RoundRect(x, 340, 140, 150, 8),
             Paint::Vertical(340, {190, 224, 250, 255}, 490, {150, 196, 236, 255}));
    // The door runs from y 360 down to 600, where the inside section begins.
    Fill(Path::RoundRect(345, 360, 110, 240, 8), {150, 100, 80, 255});
    // Inside: warm wall, a window seat, the table with two cups and a cake.
    Fill(Path::Rect(0, 600, w, 600),
         Paint::Vertical(600, {255, 236, 214, 255}, h, {236, 206, 180, 255}));
    Fill(Path::Rect(0, 600, w, 16), {170, 120, 90, 255});
    Fill(Path::RoundRect(90, 660, 300, 220, 10), {190, 224, 250, 255});
    Line(240, 660, 240, 880, 6, kWhite);
    Fill(Path::Circle(600, 760, 90),
         Paint::Round(600, 760, 90, {255, 240, 200, 200}, {255, 240, 200, 0}));
    // The darker ellipse sits 14 lower than the lighter top, so it shows as the table's front
    // edge.
    Fill(Path::Ellipse(400, 1030, 330, 70), {196, 146, 110, 255});
    Fill(Path::Ellipse(400, 1016, 330, 64), {226, 180, 140, 255});
    // Each cup at x 290 and 510 gets a saucer, a body from 950 to 1006, a coffee surface, and a
    // ring handle 40 to the right.
    for (double x : {290.0, 510.0}) {
        Fill(Path::Ellipse(x, 1010, 56, 16), kWhite);
        Fill(Path::RoundRect(x - 32, 950, 64, 56, 14), kWhite);
        Fill(Path::Ellipse(x, 954, 30, 8), {150, 96, 70, 255});
        Stroke(Path::Ellipse(x + 40, 975, 12, 14), 5, kWhite);
    }
    Fill(Path::Polygon({{380, 1000}, {440, 1000}, {430, 960}}), {255, 236, 220, 255});
    Fill(Path::Circle(420, 962, 7), {230, 60, 90, 255});
    // This strip from 1080 to 1200 is filled last, over the lower part of the table.
    Fill(Path::Rect(0, 1080, w, 120), {140, 100, 80, 255});
}

void PaintParkEntrance(int w, int h) {
    // The end stills show (200..1000, 305..905) of it; the gate stands in that view.
    Sky(0, 700, {110, 176, 246, 255}, {226, 240, 255, 255}, w);
    Cloud(300, 150, 1.6);
    Cloud(980, 260, 1.2);
    Cloud(1400, 120, 1.4);
    // Far hills.
    Path hills;
    hills.MoveTo(0, 640)
        .QuadTo(300, 520, 640, 620)
        .QuadTo(1000, 520, 1600, 610)
        .LineTo(1600, 760)
        .LineTo(0, 760);
    Fill(hills, {150, 206, 150, 255});
    // The hills reach down to 760, below the grass's top at 700, so the grass fill covers their
    // lower part.
    Fill(Path::Rect(0, 700, w, h - 700),
         Paint::Vertical(700, {170, 222, 140, 255}, h, {120, 186, 110, 255}));
    // The path to the gate.
    Fill(Path::Polygon({{520, 760}, {680, 760}, {1000, 1200}, {200, 1200}}),
         Paint::Vertical(760, {236, 222, 196, 255}, h, {214, 196, 166, 255}));
    // The trees are filled after the path and all stand on y 780.
    for (double x : {100.0, 260.0, 1000.0, 1180.0, 1400.0, 1530.0})
        Tree(x, 780, 1.4, {90, 160, 100, 255});
    // The gate: two pillars and an arch with hearts.
    for (double x : {420.0, 780.0}) {
        Fill(Path::RoundRect(x - 26, 420, 52, 360, 10),
             Paint::Horizontal(x - 26, {250, 244, 236, 255}, x + 26, {220, 210, 200, 255}));
        Fill(Path::RoundRect(x - 36, 400, 72, 30, 8), {240, 230, 220, 255});
        Fill(Path::Circle(x, 390, 16), {255, 190, 210, 255});
    }
    Path arch;
    // The arch band is 30 thick at its ends. Its top curve uses a control point at 300 and its
    // bottom curve one at 340.
    arch.MoveTo(394, 440).QuadTo(600, 300, 806, 440).LineTo(806, 470).QuadTo(600, 340, 394, 470);
    Fill(arch, {250, 244, 236, 255});
    Fill(Path::RoundRect(470, 352, 260, 52, 16), {120, 170, 230, 255});
    Text(494, 354 + 2, "PARK", 7, kWhite);
    Fill(Path::Heart(695, 378, 24, 22), {255, 200, 220, 255});
    // Flower beds along the path.
    const Rgba flowers[] = {
        {255, 140, 170, 255}, {255, 220, 100, 255}, {255, 255, 255, 255}, {200, 150, 240, 255}};
    // Sixty flowers alternate left and right of the path. Integer i/2 gives each pair the same t,
    // which widens the spread (110+380t), lowers the row (770 to 1176) and grows the radius. For
    // i=3: right side, t 1/30, x 600+110+12.7+21=743.7, y 784, radius 6.3.
    for (int i = 0; i < 60; ++i) {
        double side = i % 2 ? 1 : -1;
        double t = (i / 2) / 30.0;
        double x = 600 + side * (110 + t * 380) + ((i * 37) % 60 - 30);
        double y = 770 + t * 420;
        Fill(Path::Circle(x, y, 6 + t * 8), flowers[i % 4]);
    }
}

void PaintCharaFriend(int w, int h) {
    // The friend is centred, with the head at 110, scale 1, short hair and a white badge.
    Person(w / 2.0, 110, 1.0,
           {{70, 60, 70, 255}, {90, 150, 220, 255}, {60, 70, 100, 255}, kWhite, false, false});
    (void)h;
}

void PaintCharaClerk(int w, int h) {
    // The clerk is drawn at scale 0.9. The apron is filled after the Person call so it covers the
    // figure. At s 0.9 the torso ends at 398, and the apron spans 260 to 520.
    Person(w / 2.0, 110, 0.9,
           {{140, 90, 60, 255}, kWhite, {50, 50, 60, 255}, {90, 60, 50, 255}, true, false});
    // The apron.
    Fill(Path::RoundRect(w / 2.0 - 60, 260, 120, 260, 14), {90, 60, 50, 230});
    (void)h;
}

void PaintCharaTall(int w, int h) {
    // 800 px tall: the scene shrinks everyone to 0.75 while this one is shown.
    Person(
        w / 2.0, 120, 1.25,
        {{40, 40, 50, 255}, {60, 70, 90, 255}, {40, 40, 50, 255}, {200, 60, 80, 255}, false, true});
    (void)h;
}

}  // namespace datagen
