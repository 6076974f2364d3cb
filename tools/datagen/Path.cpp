// Builds outlines: curves are flattened into short lines as they are added.
#include "Path.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {
constexpr double kPi = 3.141592653589793;
}  // namespace

// Starts a new contour and records the point as the start for QuadTo and CubicTo.
Path& Path::MoveTo(double x, double y) {
    contours_.push_back({{x, y}});
    last_ = {x, y};
    return *this;
}
Path& Path::LineTo(double x, double y) {
    // If there is no contour yet, one is started, so a path may begin with LineTo.
    if (contours_.empty()) contours_.push_back({});
    contours_.back().push_back({x, y});
    last_ = {x, y};
    return *this;
}
// Adds 16 points along the curve, starting from the last point. The last point added is exactly
// (x, y) and the start is not repeated.
Path& Path::QuadTo(double cx, double cy, double x, double y) {
    Point p0 = last_;
    const int n = 16;
    for (int i = 1; i <= n; ++i) {
        double t = double(i) / n, u = 1 - t;
        LineTo(u * u * p0.x + 2 * u * t * cx + t * t * x,
               u * u * p0.y + 2 * u * t * cy + t * t * y);
    }
    return *this;
}
Path& Path::CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    Point p0 = last_;
    const int n = 24;
    for (int i = 1; i <= n; ++i) {
        double t = double(i) / n, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        LineTo(a * p0.x + b * c1x + c * c2x + d * x, a * p0.y + b * c1y + c * c2y + d * y);
    }
    return *this;
}
// Rasterize and Stroke both wrap from the last point back to the first.
Path& Path::Close() {
    return *this;
}  // contours are always closed when filled

Path Path::Rect(double x, double y, double w, double h) {
    return Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

Path Path::RoundRect(double x, double y, double w, double h, double r) {
    // The radius is limited to half the smaller side. A radius of 0 or less gives a plain
    // rectangle.
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    if (r <= 0) return Rect(x, y, w, h);
    std::vector<Point> pts;
    // Each quarter gets at least 6 steps, and more as the radius grows. The corners run top-right,
    // bottom-right, bottom-left, then top-left, so the outline goes clockwise on screen.
    const int n = std::max(6, int(r));
    auto corner = [&](double cx, double cy, double start) {
        for (int i = 0; i <= n; ++i) {
            double a = start + kPi / 2 * i / n;
            pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
    };
    corner(x + w - r, y + r, -kPi / 2);
    corner(x + w - r, y + h - r, 0);
    corner(x + r, y + h - r, kPi / 2);
    corner(x + r, y + r, kPi);
    return Polygon(pts);
}

Path Path::Ellipse(double cx, double cy, double rx, double ry) {
    std::vector<Point> pts;
    // The number of points grows with the larger radius, within 24..720. For example, a radius of
    // 100 gives 150 points.
    const int n = std::clamp(int(std::max(rx, ry) * 1.5), 24, 720);
    for (int i = 0; i < n; ++i) {
        double a = 2 * kPi * i / n;
        pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return Polygon(pts);
}

Path Path::Polygon(const std::vector<Point>& points) {
    Path p;
    p.contours_.push_back(points);
    // last_ is set so curves can continue from the polygon's end.
    if (!points.empty()) p.last_ = points.back();
    return p;
}

Path Path::Heart(double cx, double cy, double w, double h) {
    std::vector<Point> pts;
    const int n = 120;
    for (int i = 0; i < n; ++i) {
        double t = 2 * kPi * i / n;
        double x = 16 * std::pow(std::sin(t), 3);
        double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The curve spans x -16..16 and y -17..11.9 (upwards); map it onto the box.
        pts.push_back({cx + x / 32.0 * w, cy - (y + 2.55) / 28.9 * h});
    }
    return Polygon(pts);
}

Path Path::Star(double cx, double cy, double outer, double inner, int points, double turn) {
    std::vector<Point> pts;
    for (int i = 0; i < points * 2; ++i) {
        double r = i % 2 ? inner : outer;
        // The vertices alternate between the outer and inner radius, each pi/points apart.
        // Starting at -pi/2 puts the first tip straight up when turn is 0.
        double a = turn - kPi / 2 + kPi * i / points;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(pts);
}

// Only the contours are copied; last_ is left as it was.
Path& Path::Add(const Path& other) {
    for (const auto& c : other.contours_) contours_.push_back(c);
    return *this;
}

}  // namespace datagen
