/*
 * Implements the plane geometry value types: vector arithmetic and degree helpers, lines in a x +
 * b y + c = 0 form, rays, annular sectors and a quadratic solver. Rays and sectors work in radians
 * through the local direction_rad, and the free helpers work in degrees through kDegToRad. Most
 * ray operations reduce to lines: LineFromRay builds a TLine through origin and origin +
 * direction, line_intersection meets two lines, and the InRightDir tests then filter the result by
 * the ray's angle field. Parallel lines and division by zero yield (+inf, +inf) rather than
 * failing, and line_circle_intersect is built on quadratic_formula.
 */
#include "frame/geometry.h"

#include <cmath>

#include "frame/utils.h"

namespace {
// Marks a point with no finite result: division by zero and parallel lines both return (kInf,
// kInf).
const float kInf = INFINITY;
const double kPi = 3.14159265358979323846;
const float kDegToRad = 3.14159265358979f / 180.0f;

// Direction of v in radians, for the ray and sector code.
float direction_rad(const TPoint& v) { return std::atan2(v.y, v.x); }
}  // namespace

// ---------------------------------------------------------------- vectors

float length(TPoint v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float distance(TPoint a, TPoint b) { return length(a - b); }

// Dividing by the radians of one degree rounds closer to the true degrees
// than multiplying by the degrees of one radian.
float direction_deg(TPoint v) { return std::atan2(v.y, v.x) / kDegToRad; }

// Applies the rotation matrix; for example, (1, 0) turned by 90 gives (cos 90, sin 90), about (0,
// 1) up to float rounding.
TPoint rotate_deg(TPoint v, float angle) {
  float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
  return TPoint(v.x * c - v.y * s, v.x * s + v.y * c);
}

TPoint polar_deg(float length, float dir) {
  return TPoint(length * std::cos(dir * kDegToRad), length * std::sin(dir * kDegToRad));
}

float distance_to_line(TPoint p, TLine line) {
  return std::fabs(line.a * p.x + line.b * p.y + line.c) / std::hypot(line.a, line.b);
}

// ---------------------------------------------------------------- TPoint

TPoint TPoint::operator/(const float& k) const {
  // k is compared exactly, so a tiny nonzero divisor still divides normally.
  if (k == 0) return TPoint(kInf, kInf);
  return TPoint(x / k, y / k);
}

TPoint& TPoint::operator/=(const float& k) {
  if (k == 0) {
    x = kInf;
    y = kInf;
  } else {
    x /= k;
    y /= k;
  }
  return *this;
}

TPoint& TPoint::normalize(float new_length) {
  float current = length(*this);
  // A zero vector has no direction to keep; it stays the zero vector.
  if (current == 0) return *this;
  // For example, (3, 4) scaled to length 10 has current 5 and k 2, giving (6, 8).
  float k = new_length / current;
  x *= k;
  y *= k;
  return *this;
}

TPoint& TPoint::set_length(float new_length) { return normalize(new_length); }

// ---------------------------------------------------------------- TLine

void TLine::line_from_two_points(TPoint p1, TPoint p2) {
  // Coincident points define no line; a = b = 1 keeps a and b from both being zero, so later
  // divisions by a, b or hypot(a, b) are not by zero.
  if (p1.x == p2.x && p1.y == p2.y) {
    a = 1;
    b = 1;
  } else {
    // For example, (0, 0) and (1, 1) give a = -1, b = 1, c = 0, which is the line y = x.
    a = p1.y - p2.y;
    b = p2.x - p1.x;
  }
  c = -(a * p2.x + b * p2.y);
}

void TLine::line_from_point_to_angle(TPoint p, float angle) {
  line_from_two_points(p, TPoint(p.x + std::cos(angle), p.y + std::sin(angle)));
}

void TLine::LineFromRay(TRay r) { line_from_two_points(r.origin, r.origin + r.direction); }

bool TLine::SameSlope(TLine other) const {
  // b = 0 is a vertical line, where a / b cannot be formed, so two verticals match and a vertical
  // never matches a non-vertical.
  if (b == 0 && other.b == 0) return true;
  if (b == 0 || other.b == 0) return false;
  return a / b == other.a / other.b;
}

bool TLine::RayIntersection(TRay r, TPoint& out) const {
  TLine ray_line;
  ray_line.LineFromRay(r);
  // Parallel lines are turned away here, before line_intersection would hand its infinite point to
  // the direction test.
  if (SameSlope(ray_line)) return false;
  out = line_intersection(*this, ray_line);
  return r.InRightDir(out);
}

// Cross products compare the coefficients as ratios without dividing; for example, (1, 1, 2) and
// (2, 2, 4) pass 1*2 == 1*2 and 2*2 == 1*4.
bool TLine::operator==(const TLine& l) const { return a * l.b == b * l.a && l.b * c == b * l.c; }

TPoint line_intersection(const TLine& first, const TLine& second) {
  const float a1 = first.a, b1 = first.b, c1 = first.c;
  const float a2 = second.a, b2 = second.b, c2 = second.c;
  // Proportional a and b, including two vertical lines, make the determinant a1 b2 - a2 b1 zero.
  if (a2 * b1 == b2 * a1) return TPoint(kInf, kInf);
  // Cramer's rule; for example, x - y = 0 and x + y - 2 = 0 give x = 2 / 2 = 1, and then y = -(1 +
  // 0) / -1 = 1.
  float x = (b1 * c2 - b2 * c1) / (a1 * b2 - a2 * b1);
  float y = b1 == 0 ? kInf : -(a1 * x + c1) / b1;
  // A vertical first line leaves y at +inf, which passes this threshold, so y is taken from the
  // second line instead.
  if (y >= 1.7e151) y = b2 == 0 ? kInf : -(a2 * x + c2) / b2;
  return TPoint(x, y);
}

// ---------------------------------------------------------------- TRay

void TRay::Normalize() {
  float len = length(direction);
  if (len == 0) return;
  direction.x /= len;
  direction.y /= len;
}

float TRay::DistanceFromOrigin(const TPoint& p) const { return length(p - origin); }

float TRay::StrechAngle(const TPoint& p) const {
  return get_normal_angle_rad(std::fabs(direction_rad(p - origin) - angle));
}

float TRay::GetClosestPointParam(const TPoint& p) const {
  return DistanceFromOrigin(p) * std::cos(StrechAngle(p));
}

bool TRay::OnRay(const TPoint& p) const {
  TPoint d = p - origin;
  // |sin(angle difference)| times |d| is the perpendicular distance from p to the line through
  // origin at angle.
  return std::fabs(std::sin(direction_rad(d) - angle)) * length(d) < 0.001f;
}

float TRay::Allowed_AngleDiff(TPoint p) const { return Allowed_AngleDiff(DistanceFromOrigin(p)); }

float TRay::Allowed_AngleDiff(float d) const {
  if (d < 1) return 0.3926991f;
  // asin(1 / d) is the angle a 1 m offset subtends at distance d: at 2 m it is pi / 6, about 0.52,
  // and the tolerance narrows with distance; at d = 1 it is pi / 2.
  return std::asin(1 / d);
}

bool TRay::InRightDir(TPoint p) const {
  return std::fabs(get_normal_angle_rad(direction_rad(p - origin) - angle)) < Allowed_AngleDiff(p);
}

bool TRay::InOppositeDir(const TPoint& p) const {
  return std::fabs(get_normal_angle_rad(static_cast<float>(direction_rad(p - origin) - angle + kPi))) <
         Allowed_AngleDiff(p);
}

bool TRay::InRightDir(float a) const {
  return std::fabs(get_normal_angle_rad(a - angle)) < std::asin(0.2f);
}

bool TRay::InOppositeDir(float a) const {
  return std::fabs(get_normal_angle_rad(static_cast<float>(a - angle + kPi))) < std::asin(0.2f);
}

bool TRay::intersection(TRay other, TPoint& out) const {
  TLine mine, theirs;
  mine.LineFromRay(*this);
  theirs.LineFromRay(other);
  if (mine.SameSlope(theirs)) return false;
  out = line_intersection(mine, theirs);
  // The point must lie ahead of both rays, each with its own distance-based tolerance.
  return InRightDir(out) && other.InRightDir(out);
}

bool TRay::intersection(TLine l, TPoint& out) const { return l.RayIntersection(*this, out); }

float TRay::intersection(TLine l) const {
  // Solves a (ox + t dx) + b (oy + t dy) + c = 0 for t; for example, origin (0, 0), direction (2,
  // 0) and the line x - 4 = 0 give t = 4 / 2 = 2.
  return (-l.c - l.a * origin.x - l.b * origin.y) / (l.a * direction.x + l.b * direction.y);
}

int TRay::CircleIntersect(float r, TPoint c, TPoint& s1, TPoint& s2) const {
  float u = direction.x * direction.x + direction.y * direction.y;
  // A ray without a direction never reaches anything.
  if (u == 0) return 0;
  // Substituting origin + t direction into |q - c|^2 = r^2 gives u t^2 + B t + (|oc|^2 - r^2) = 0.
  float B = 2 * (direction.x * (origin.x - c.x) + direction.y * (origin.y - c.y));
  TPoint oc = origin - c;
  float disc = B * B - 4 * u * (oc.x * oc.x + oc.y * oc.y - r * r);
  if (disc < 0) return 0;
  float s = std::sqrt(disc);
  // For example, origin (0, 0), direction (1, 0) and r 1 around (3, 0) give B = -6, disc = 36 - 32
  // = 4 and t = 4 and 2, so s1 is (2, 0) and s2 is (4, 0).
  float t1 = (s - B) / (2 * u);
  float t2 = (-B - s) / (2 * u);
  float tmin = std::fmin(t1, t2);
  float tmax = std::fmax(t1, t2);
  if (tmin > 0) {
    s1 = origin + direction * tmin;
    s2 = origin + direction * tmax;
    return 2;
  }
  // When only tmax is positive the origin is inside the circle, and the crossing behind the origin
  // is dropped.
  if (tmax > 0) {
    s1 = origin + direction * tmax;
    s2 = s1;
    return 1;
  }
  return 0;
}

TPoint TRay::GetClosestPoint(const TPoint& p) const {
  TLine line;
  line.LineFromRay(*this);
  // The perpendicular has the normal (b, -a), and its c is chosen so that it passes through p.
  TLine perpendicular(line.b, -line.a, -(line.b * p.x - line.a * p.y));
  TPoint foot = line_intersection(line, perpendicular);
  return OnRay(foot) ? foot : origin;
}

// ---------------------------------------------------------------- TArc

TArc::TArc() : center(), min_radius(2), max_radius(4), direction(0), delta(0.7853982f) {}

TArc::TArc(TPoint center_, float min_radius_, float max_radius_, float direction_, float delta_)
    : center(center_), min_radius(min_radius_), max_radius(max_radius_), direction(direction_), delta(delta_) {}

void TArc::insert_by_delta(TPoint center_, float min_radius_, float max_radius_, float direction_, float delta_) {
  center = center_;
  min_radius = min_radius_;
  max_radius = max_radius_;
  direction = direction_;
  delta = delta_;
}

void TArc::insert_by_edges(TPoint center_, float r1, float r2, float edge1, float edge2) {
  center = center_;
  min_radius = r1;
  max_radius = r2;
  // For example, edges 0.2 and 1.0 give direction 0.6 and delta 0.4.
  direction = get_normal_angle_rad((edge1 + edge2) * 0.5f);
  delta = std::fabs(get_normal_angle_rad(edge1 - edge2)) * 0.5f;
}

bool TArc::is_point_in_the_arc(TPoint p) const {
  TPoint d = p - center;
  float dist = length(d);
  if (dist < min_radius || dist > max_radius) return false;
  // Compare the shorter way round, so that a sector across +-pi works.
  return std::fabs(get_normal_angle_rad(direction_rad(d) - direction)) <= delta;
}

bool TArc::is_point_out_of_the_arc(TPoint p) const { return !is_point_in_the_arc(p); }

// ---------------------------------------------------------------- solvers

int quadratic_formula(float a, float b, float c, float* r1, float* r2) {
  // Not a quadratic: report no solution rather than divide by zero.
  if (a == 0) return 0;
  float disc = b * b - 4 * a * c;
  // A discriminant within 0.001 of zero counts as one double root, so a tangent that rounding
  // pushes slightly negative still yields a point; r2 is then left untouched.
  if (std::fabs(disc) < 0.001f) {
    *r1 = -b / (2 * a);
    return 1;
  }
  if (disc < 0) return 0;
  float s = std::sqrt(disc);
  *r1 = (s - b) / (2 * a);
  *r2 = (-b - s) / (2 * a);
  return 2;
}

int line_circle_intersect(TLine line, float radius, TPoint center, TPoint* s1, TPoint* s2) {
  *s1 = TPoint(0, 0);
  *s2 = TPoint(0, 0);
  const float a = line.a, b = line.b, c = line.c;
  // The x-from-y form divides by a, so it is used only when |a| exceeds 0.001; lines closer to
  // horizontal go to the y = -c / b branch.
  if (std::fabs(a) > 0.001f) {
    // Solve for y, then x from the line.
    float u = b / a;
    // With x = -(u y + c / a), x - center.x = -(u y + m), so the circle equation becomes (u^2 + 1)
    // y^2 + 2 (u m - center.y) y + m^2 + center.y^2 - r^2 = 0.
    float m = center.x + c / a;
    int n = quadratic_formula(u * u + 1, 2 * (u * m - center.y), m * m - radius * radius + center.y * center.y,
                              &s1->y, &s2->y);
    s1->x = -(c + b * s1->y) / a;
    s2->x = -(c + b * s2->y) / a;
    return n;
  }
  // Taken as the horizontal y = -c / b; a line with b = 0 here has no
  // usable form, so it has no intersection.
  if (b == 0) return 0;
  float k = center.y + c / b;
  // k is center.y minus the line's y, so (x - center.x)^2 + k^2 = r^2 expands to these
  // coefficients.
  int n = quadratic_formula(1, -2 * center.x, k * k + center.x * center.x - radius * radius, &s1->x, &s2->x);
  s1->y = -c / b;
  s2->y = -c / b;
  return n;
}
