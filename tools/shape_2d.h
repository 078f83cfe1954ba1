#pragma once

// Plane geometry for painting: a small vector type and signed distance
// functions (negative inside, zero on the outline, positive outside).

struct Point2 {
  double x = 0.0;
  double y = 0.0;
};

inline Point2 operator+(Point2 a, Point2 b) {
  return {a.x + b.x, a.y + b.y};
}
inline Point2 operator-(Point2 a, Point2 b) {
  return {a.x - b.x, a.y - b.y};
}
inline Point2 operator*(double s, Point2 a) {
  return {s * a.x, s * a.y};
}
inline double Dot(Point2 a, Point2 b) {
  return a.x * b.x + a.y * b.y;
}
inline double Cross(Point2 a, Point2 b) {
  return a.x * b.y - a.y * b.x;
}
double Length(Point2 a);

// The point turned counter-clockwise by `angle` radians about the origin.
Point2 Rotated(Point2 p, double angle);

double Clamp(double v, double lo, double hi);
// Hermite step from 0 at `edge0` to 1 at `edge1`, flat at both ends.
double SmoothStep(double edge0, double edge1, double v);
double Mix(double a, double b, double t);

double CircleDistance(Point2 p, Point2 centre, double radius);
double SegmentDistance(Point2 p, Point2 a, Point2 b);
// An ellipse ring's centre line, to first order: exact on the axes and close
// enough elsewhere for ellipses that are not too flat.
double EllipseDistance(Point2 p, Point2 centre, double semiX, double semiY);
// Pointed leaf: the intersection of two discs, its tips on the x axis at
// -halfLength and +halfLength and its widest point halfWidth from the axis.
double LensDistance(Point2 p, double halfLength, double halfWidth);

// A regular star centred on the origin with `points` tips at `outerRadius`,
// notches at `innerRadius`, and its first tip at angle `tipAngle`.
struct Star {
  int points = 5;
  double outerRadius = 1.0;
  double innerRadius = 0.4;
  double tipAngle = 1.5707963267948966;
};

struct StarSample {
  double distance;  // signed distance to the outline
  // Height of the star cut in facets: 1 at the centre, falling linearly to 0
  // along every ray to the outline, so ridges run to the tips and valleys to
  // the notches; 0 outside.
  double facet;
};

StarSample SampleStar(const Star& star, Point2 p);
