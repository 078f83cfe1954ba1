#include "tools/shape_2d.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Folds p into the half sector between a tip (on the +x axis) and the next
// notch, where the star's outline is the one edge from tip to notch.
Point2 FoldIntoStarSector(const Star& star, Point2 p, Point2* tip, Point2* notch) {
  const double sector = 2.0 * kPi / star.points;
  double angle = std::atan2(p.y, p.x) - star.tipAngle;
  angle -= sector * std::round(angle / sector);
  angle = std::fabs(angle);
  const double radius = Length(p);
  *tip = {star.outerRadius, 0.0};
  *notch = {star.innerRadius * std::cos(sector * 0.5), star.innerRadius * std::sin(sector * 0.5)};
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace

double Length(Point2 a) {
  return std::sqrt(a.x * a.x + a.y * a.y);
}

Point2 Rotated(Point2 p, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

double Clamp(double v, double lo, double hi) {
  return std::min(hi, std::max(lo, v));
}

double SmoothStep(double edge0, double edge1, double v) {
  const double t = Clamp((v - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

double Mix(double a, double b, double t) {
  return a + (b - a) * t;
}

double CircleDistance(Point2 p, Point2 centre, double radius) {
  return Length(p - centre) - radius;
}

double SegmentDistance(Point2 p, Point2 a, Point2 b) {
  const Point2 ab = b - a;
  const double lengthSquared = Dot(ab, ab);
  const double t = lengthSquared > 0.0 ? Clamp(Dot(p - a, ab) / lengthSquared, 0.0, 1.0) : 0.0;
  return Length(p - (a + t * ab));
}

double EllipseDistance(Point2 p, Point2 centre, double semiX, double semiY) {
  const Point2 q = p - centre;
  const Point2 scaled{q.x / semiX, q.y / semiY};
  const Point2 gradient{q.x / (semiX * semiX), q.y / (semiY * semiY)};
  const double k = Length(scaled);
  const double g = Length(gradient);
  // At the centre the estimate is 0 / 0; the distance there is the short axis.
  if (g < 1e-12) return -std::min(semiX, semiY);
  return k * (k - 1.0) / g;
}

double LensDistance(Point2 p, double halfLength, double halfWidth) {
  // Two discs of radius R whose centres sit on the y axis, each at distance
  // R - halfWidth on the far side, meeting at the tips.
  const double radius = (halfLength * halfLength + halfWidth * halfWidth) / (2.0 * halfWidth);
  const double offset = radius - halfWidth;
  const Point2 q{std::fabs(p.x), std::fabs(p.y)};
  // Beyond the tip's cone the nearest outline point is the tip itself.
  if (q.x * offset > (q.y + offset) * halfLength) return Length(q - Point2{halfLength, 0.0});
  return Length(q - Point2{0.0, -offset}) - radius;
}

StarSample SampleStar(const Star& star, Point2 p) {
  Point2 tip;
  Point2 notch;
  const Point2 q = FoldIntoStarSector(star, p, &tip, &notch);
  const Point2 edge = notch - tip;
  const double distance = SegmentDistance(q, tip, notch);
  const bool inside = Cross(edge, q - tip) > 0.0;
  StarSample sample{inside ? -distance : distance, 0.0};
  const double radius = Length(q);
  if (radius < 1e-12) {
    sample.facet = 1.0;
  } else if (inside) {
    // Where the ray from the centre through q meets the edge tip-notch.
    const Point2 direction = (1.0 / radius) * q;
    const double outlineRadius = Cross(tip, edge) / Cross(direction, edge);
    sample.facet = std::max(0.0, 1.0 - radius / outlineRadius);
  }
  return sample;
}
