// Vector painting for the demo pictures: anti-aliased paths with flat, linear or radial fills,
// a small block font for digits and captions, all composited through the game's drawing layer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Path.h"

namespace datagen {

// A straight (not premultiplied) colour.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
};
Rgba Mix(Rgba x, Rgba y, double t);
Rgba WithAlpha(Rgba c, int a);
Rgba Lighter(Rgba c, double t);  // towards white
Rgba Darker(Rgba c, double t);   // towards black
// Ten well separated colours, one per sheet index, so frames tell themselves apart.
Rgba IndexColour(int index);

// How a filled path is coloured.
struct Paint {
    enum Kind { Flat, Linear, Radial } kind = Flat;
    Rgba from, to;
    double x0 = 0, y0 = 0, x1 = 0,
           y1 = 0;  // Linear: from (x0,y0) to (x1,y1); Radial: centre, radius x1

    static Paint Solid(Rgba c) { return {Flat, c, c}; }
    static Paint Vertical(double y0, Rgba top, double y1, Rgba bottom) {
        return {Linear, top, bottom, 0, y0, 0, y1};
    }
    static Paint Horizontal(double x0, Rgba left, double x1, Rgba right) {
        return {Linear, left, right, x0, 0, x1, 0};
    }
    static Paint Round(double cx, double cy, double r, Rgba centre, Rgba edge) {
        return {Radial, centre, edge, cx, cy, r, 0};
    }
    Rgba At(double x, double y) const;
};

// Every later fill maps its points through x' = x * scale + dx, y' = y * scale + dy, so one
// drawing serves several sizes and places (the girl's parts and her end stills).
void SetTransform(double scale, double dx, double dy);
void ResetTransform();
// Limits painting to a rectangle of the target (one frame of a sheet); kept across Blurred.
void SetClip(int x1, int y1, int x2, int y2);
void ResetClip();

// Painting goes to the drawing layer's current draw target.
void Fill(const Path& path, const Paint& paint);
inline void Fill(const Path& path, Rgba c) {
    Fill(path, Paint::Solid(c));
}
// An outline of the given width centred on the path's edges.
void Stroke(const Path& path, double width, Rgba c);
// A straight thick line with round ends.
void Line(double x1, double y1, double x2, double y2, double width, Rgba c);
// An open elliptic arc from angle a0 to a1 (radians, clockwise from 3 o'clock on screen).
void Arc(double cx, double cy, double rx, double ry, double a0, double a1, double width, Rgba c);
// The whole target filled with a paint (opaque backgrounds).
void FillAll(const Paint& paint);
// Paints with `draw` into a scratch layer of the target's size, blurs it and composites it:
// soft shadows and glows.
void Blurred(double radius, const std::function<void()>& draw);
// Width and height of the target.
void TargetSize(int* w, int* h);

// The block font: capitals, digits and a few signs, 5x7 cells drawn as rounded squares.
// `scale` is the size of one cell in pixels.
double TextWidth(const std::string& text, double scale);
void Text(double x, double y, const std::string& text, double scale, Rgba c);
void TextCentred(double cx, double y, const std::string& text, double scale, Rgba c);
// A rounded badge in the index's colour carrying the index as a white digit: every frame of
// a sheet has one, so composition can be checked by eye and by pixel.
void IndexBadge(double x, double y, int index, double scale = 2);

}  // namespace datagen
