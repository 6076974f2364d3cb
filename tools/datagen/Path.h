// Outlines for the painter: lines, flattened curves and the stock shapes of the demo art.
#pragma once

#include <vector>

namespace datagen {

struct Point {
    double x, y;
};

// A closed outline made of lines; curves are flattened when added. Several contours may be
// combined; overlaps fill once (non-zero winding).
class Path {
  public:
    Path& MoveTo(double x, double y);
    Path& LineTo(double x, double y);
    Path& QuadTo(double cx, double cy, double x, double y);
    Path& CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    Path& Close();

    static Path Rect(double x, double y, double w, double h);
    static Path RoundRect(double x, double y, double w, double h, double r);
    static Path Ellipse(double cx, double cy, double rx, double ry);
    static Path Circle(double cx, double cy, double r) { return Ellipse(cx, cy, r, r); }
    static Path Polygon(const std::vector<Point>& points);
    // A heart whose bounding box is centred on (cx, cy), w wide and h high.
    static Path Heart(double cx, double cy, double w, double h);
    // A star with the given number of points.
    static Path Star(double cx, double cy, double outer, double inner, int points, double turn = 0);
    // Appends the contours of another path.
    Path& Add(const Path& other);

    const std::vector<std::vector<Point>>& contours() const { return contours_; }

  private:
    std::vector<std::vector<Point>> contours_;
    Point last_{0, 0};
};

}  // namespace datagen
