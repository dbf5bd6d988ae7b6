/*
 * Tests for the plane geometry helpers: points as vectors, lines kept as a, b, c coefficients of
 * ax + by + c = 0, rays with an origin, unit direction and angle, arcs as ring sectors, circles,
 * and the quadratic solver that the line–circle intersection builds on. Most tests walk a table of
 * cases and pin edge behaviour: zero vectors, coinciding points, parallel lines, wrap-around at
 * ±pi, and which output parameters stay unwritten when nothing is found.
 */
#include "frame/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Several operations report a missing answer as positive infinity in both coordinates, compared
// exactly with this.
const float kInf = std::numeric_limits<float>::infinity();
const float kPi = 3.14159265f;

// The 1e-5 tolerance absorbs the float error of trigonometry; the label tells which call failed
// inside a loop.
void expect_point(const TPoint& p, float x, float y, const char* what = "") {
  EXPECT_NEAR(p.x, x, 1e-5) << what;
  EXPECT_NEAR(p.y, y, 1e-5) << what;
}

// Builds a ray whose direction and angle agree, since some ray methods read the angle and others
// the direction (see GetClosestPoint below).
TRay ray(TPoint origin, float angle) {
  TRay r;
  r.origin = origin;
  r.direction = TPoint(std::cos(angle), std::sin(angle));
  r.angle = angle;
  return r;
}

TEST(Point, Operators) {
  TPoint a(1, 2), b(3, -4);
  EXPECT_EQ(TPoint(), TPoint(0, 0));
  EXPECT_EQ(a + b, TPoint(4, -2));
  EXPECT_EQ(a - b, TPoint(-2, 6));
  EXPECT_EQ(a * b, TPoint(3, -8));
  EXPECT_EQ(a * 2.0f, TPoint(2, 4));
  EXPECT_EQ(b / 2.0f, TPoint(1.5f, -2));
  EXPECT_EQ(-a, TPoint(-1, -2));
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(a != TPoint(1, 2));

  TPoint c = a;
  EXPECT_EQ(&(c += b), &c);
  EXPECT_EQ(c, TPoint(4, -2));
  c -= b;
  EXPECT_EQ(c, a);
  c *= 3.0f;
  EXPECT_EQ(c, TPoint(3, 6));
  c /= 3.0f;
  EXPECT_EQ(c, a);
}

// The sign of zero does not matter: dividing by -0.0 still gives +inf in both coordinates, not
// -inf.
TEST(Point, DivisionByZeroGivesPositiveInfinity) {
  for (float zero : {0.0f, -0.0f}) {
    TPoint q = TPoint(3, -4) / zero;
    EXPECT_EQ(q.x, kInf);
    EXPECT_EQ(q.y, kInf);
    TPoint p(-3, 4);
    p /= zero;
    EXPECT_EQ(p.x, kInf);
    EXPECT_EQ(p.y, kInf);
  }
}

// normalize(10) on (3, 4) scales length 5 to 10, giving (6, 8); set_length(1) on (-3, 4) gives
// (-0.6, 0.8).
TEST(Point, NormalizeScalesToLengthAndKeepsZeroVector) {
  TPoint p(3, 4);
  EXPECT_EQ(&p.normalize(10), &p);
  expect_point(p, 6, 8);
  TPoint q(-3, 4);
  q.set_length(1);
  expect_point(q, -0.6f, 0.8f);
  // A zero vector has no direction: it stays (0, 0) instead of becoming NaN.
  TPoint z;
  z.normalize(5);
  EXPECT_EQ(z, TPoint(0, 0));
  z.set_length(2);
  EXPECT_EQ(z, TPoint(0, 0));
}

TEST(Point, FreeVectorHelpers) {
  EXPECT_FLOAT_EQ(length(TPoint(-3, 4)), 5);
  EXPECT_FLOAT_EQ(distance(TPoint(1, 1), TPoint(4, -3)), 5);
  EXPECT_FLOAT_EQ(distance(TPoint(4, -3), TPoint(1, 1)), 5);

  // Directions in degrees over the whole circle; a zero vector has angle 0.
  struct Row {
    TPoint v;
    float deg;
  } rows[] = {{TPoint(1, 0), 0},   {TPoint(1, 1), 45},    {TPoint(0, 2), 90},  {TPoint(-1, 0), 180},
              {TPoint(0, -3), -90}, {TPoint(-1, -1), -135}, {TPoint(0, 0), 0}};
  // Each row checks the inverse pair: direction_deg then polar_deg with the length must rebuild
  // the vector, and the zero row rebuilds (0, 0) from length 0.
  for (const Row& r : rows) {
    EXPECT_NEAR(direction_deg(r.v), r.deg, 1e-4) << r.v.x << ", " << r.v.y;
    // A vector of that length at that direction is the vector again.
    expect_point(polar_deg(length(r.v), r.deg), r.v.x, r.v.y, "polar_deg");
  }

  // Counter-clockwise turns keep the length.
  expect_point(rotate_deg(TPoint(2, 0), 90), 0, 2);
  // A negative angle turns clockwise.
  expect_point(rotate_deg(TPoint(2, 0), -90), 0, -2);
  expect_point(rotate_deg(TPoint(1, 1), 180), -1, -1);
  // The expected point is the rotation matrix applied by hand: (x cos t - y sin t, x sin t + y cos
  // t) with t = 30 degrees.
  expect_point(rotate_deg(TPoint(3, 4), 30), 3 * std::cos(kPi / 6) - 4 * std::sin(kPi / 6),
               3 * std::sin(kPi / 6) + 4 * std::cos(kPi / 6));
}

TEST(Line, DistanceToLine) {
  TLine horizontal;
  horizontal.line_from_two_points(TPoint(-5, 2), TPoint(5, 2));
  EXPECT_FLOAT_EQ(distance_to_line(TPoint(0, -1), horizontal), 3);
  EXPECT_FLOAT_EQ(distance_to_line(TPoint(7, 2), horizontal), 0);
  // The line x + y = 2 through (2, 0) and (0, 2): the origin is sqrt(2) off
  // it, on either side the same.
  TLine oblique;
  oblique.line_from_two_points(TPoint(2, 0), TPoint(0, 2));
  EXPECT_FLOAT_EQ(distance_to_line(TPoint(0, 0), oblique), std::sqrt(2.0f));
  EXPECT_FLOAT_EQ(distance_to_line(TPoint(2, 2), oblique), std::sqrt(2.0f));
  // Coinciding points make the line (1, 1) through them.
  TLine point;
  point.line_from_two_points(TPoint(1, 1), TPoint(1, 1));
  // The default line through (1, 1) is x + y - 2 = 0, so the origin lies 2 / sqrt(2) = sqrt(2)
  // from it.
  EXPECT_FLOAT_EQ(distance_to_line(TPoint(0, 0), point), std::sqrt(2.0f));
}

TEST(Line, Construction) {
  TLine d;
  // A default line is x + y = 0, not a degenerate all-zero line.
  EXPECT_EQ(d.a, 1);
  EXPECT_EQ(d.b, 1);
  EXPECT_EQ(d.c, 0);

  TLine same;
  same.line_from_two_points(TPoint(1, 1), TPoint(1, 1));
  EXPECT_EQ(same.a, 1);
  EXPECT_EQ(same.b, 1);
  // c = -(1 + 1) puts the fallback line x + y + c = 0 through the repeated point.
  EXPECT_EQ(same.c, -2);

  TLine diag;
  diag.line_from_two_points(TPoint(0, 0), TPoint(2, 2));
  // Through (0, 0) and (2, 2) the coefficients come out as -2x + 2y = 0, unnormalized, so tests
  // must compare lines by proportion rather than by value.
  EXPECT_EQ(diag.a, -2);
  EXPECT_EQ(diag.b, 2);
  EXPECT_EQ(diag.c, 0);

  TLine by_angle;
  by_angle.line_from_point_to_angle(TPoint(1, 2), 0);  // y = 2
  EXPECT_EQ(by_angle.a, 0);
  EXPECT_EQ(by_angle.b, 1);
  EXPECT_EQ(by_angle.c, -2);

  TRay still;
  still.origin = TPoint(2, 3);
  TLine from_still;
  from_still.LineFromRay(still);  // zero direction: a = b = 1 through the origin
  EXPECT_EQ(from_still.a, 1);
  EXPECT_EQ(from_still.b, 1);
  // c = -(2 + 3): the fallback line x + y = 5 passes through the ray's origin.
  EXPECT_EQ(from_still.c, -5);
}

TEST(Line, SameSlopeAndEquality) {
  struct Case {
    TLine l1, l2;
    bool same;
  };
  // Two vertical lines (b = 0) share a slope whatever their a; the all-zero (0, 0) line matches
  // nothing.
  const Case cases[] = {
      {TLine(1, 0, 5), TLine(2, 0, -1), true},
      {TLine(1, 2, 0), TLine(2, 4, 7), true},
      {TLine(1, 0, 0), TLine(1, 1, 0), false},
      {TLine(1, 1, 0), TLine(1, 0, 0), false},
      {TLine(0, 0, 1), TLine(1, 1, 0), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.l1.SameSlope(c.l2), c.same) << c.l1.a << "," << c.l1.b << " / " << c.l2.a << "," << c.l2.b;
  }
  // Equality is proportional over all three coefficients: (1, 2, 3) and (2, 4, 6) are the same
  // line, (1, 2, 4) is a parallel one.
  EXPECT_TRUE(TLine(1, 2, 3) == TLine(2, 4, 6));
  EXPECT_FALSE(TLine(1, 2, 3) == TLine(1, 2, 4));
  EXPECT_TRUE(TLine(1, 2, 3) != TLine(1, 2, 4));
}

TEST(Line, IntersectionOfTwoLines) {
  // First line vertical (b = 0): y comes from the second.
  expect_point(line_intersection(TLine(1, 0, -2), TLine(0, 1, -3)), 2, 3);
  expect_point(line_intersection(TLine(0, 1, -3), TLine(1, 0, -2)), 2, 3);
  // x - y = 0 and x + y = 4 meet at (2, 2), a case with neither line vertical or horizontal.
  expect_point(line_intersection(TLine(1, -1, 0), TLine(1, 1, -4)), 2, 2);
  TPoint parallel = line_intersection(TLine(1, 2, 0), TLine(2, 4, 7));
  EXPECT_EQ(parallel.x, kInf);
  EXPECT_EQ(parallel.y, kInf);
}

TEST(Line, RayIntersection) {
  TPoint out(-7, -7);
  EXPECT_TRUE(TLine(1, 0, -5).RayIntersection(ray(TPoint(0, 0), 0), out));
  expect_point(out, 5, 0);
  // The ray points away from the line: the point is found but not ahead.
  out = TPoint(-7, -7);
  // The ray at angle pi heads toward -x, so the crossing at x = 5 lies behind it; the point is
  // still written and only the result says false.
  EXPECT_FALSE(TLine(1, 0, -5).RayIntersection(ray(TPoint(0, 0), kPi), out));
  expect_point(out, 5, 0);
  // Parallel: out untouched.
  out = TPoint(-7, -7);
  EXPECT_FALSE(TLine(0, 1, -3).RayIntersection(ray(TPoint(0, 0), 0), out));
  EXPECT_EQ(out, TPoint(-7, -7));
}

TEST(Ray, DistancesAndAngles) {
  TRay r = ray(TPoint(1, 1), 0);
  // From origin (1, 1) the point (4, 5) is offset (3, 4): distance 5, angle atan2(4, 3), and
  // projection 3 along the unit direction.
  EXPECT_FLOAT_EQ(r.DistanceFromOrigin(TPoint(4, 5)), 5);
  EXPECT_NEAR(r.StrechAngle(TPoint(4, 5)), std::atan2(4.0f, 3.0f), 1e-6);
  EXPECT_NEAR(r.GetClosestPointParam(TPoint(4, 5)), 3, 1e-5);
  // The closest-point parameter goes negative for points behind the origin instead of being
  // clamped to 0.
  EXPECT_NEAR(r.GetClosestPointParam(TPoint(-2, 5)), -3, 1e-5);

  TRay n;
  n.direction = TPoint(3, 4);
  n.Normalize();
  expect_point(n.direction, 0.6f, 0.8f);
  TRay z;
  z.Normalize();
  EXPECT_EQ(z.direction, TPoint(0, 0));
}

TEST(Ray, DirectionTolerances) {
  TRay r = ray(TPoint(0, 0), 0);
  // The tolerance is pi / 8 (0.3927) for points under 1 m away, by distance or by the distance
  // overload, and pi / 6 (0.5236) at 2 m.
  EXPECT_FLOAT_EQ(r.Allowed_AngleDiff(TPoint(0.5f, 0)), 0.3926991f);
  EXPECT_FLOAT_EQ(r.Allowed_AngleDiff(TPoint(0, 2)), 0.5235988f);
  EXPECT_FLOAT_EQ(r.Allowed_AngleDiff(2.0f), 0.5235988f);
  EXPECT_FLOAT_EQ(r.Allowed_AngleDiff(0.9f), 0.3926991f);

  struct Case {
    float dir, dist;
    bool right, opposite;
  };
  // Around direction 0 at 2 m, 0.5 rad is inside pi / 6 and 0.6 is not; the opposite test uses the
  // same tolerance around pi.
  const Case cases[] = {
      {0.5f, 2, true, false},
      {0.6f, 2, false, false},
      {kPi - 0.5f, 2, false, true},
      {kPi + 0.6f, 2, false, false},
      {0.35f, 0.5f, true, false},  // pi / 8 closer than 1 m
  };
  for (const Case& c : cases) {
    TPoint p(c.dist * std::cos(c.dir), c.dist * std::sin(c.dir));
    EXPECT_EQ(r.InRightDir(p), c.right) << c.dir;
    EXPECT_EQ(r.InOppositeDir(p), c.opposite) << c.dir;
  }

  // Direction forms: asin(0.2) = 0.2013579, across +-pi too.
  EXPECT_TRUE(r.InRightDir(0.2f));
  EXPECT_FALSE(r.InRightDir(0.21f));
  EXPECT_TRUE(r.InOppositeDir(kPi - 0.2f));
  EXPECT_TRUE(r.InOppositeDir(-kPi + 0.2f));
  EXPECT_FALSE(r.InOppositeDir(0));
  TRay back = ray(TPoint(0, 0), 3.1f);
  // 3.1 and -3.1 are about 0.083 rad apart across ±pi, so the comparison wraps the angle
  // difference.
  EXPECT_TRUE(back.InRightDir(-3.1f));
}

TEST(Ray, OnRayIgnoresTheSide) {
  TRay r = ray(TPoint(1, 1), 0);
  EXPECT_TRUE(r.OnRay(TPoint(-2, 1)));  // 3 m behind the origin
  // A point 0.0005 off the ray's line counts as on it; 0.01 off does not.
  EXPECT_TRUE(r.OnRay(TPoint(5, 1.0005f)));
  EXPECT_FALSE(r.OnRay(TPoint(5, 1.01f)));
}

TEST(Ray, RayAndLineIntersections) {
  TRay r1 = ray(TPoint(0, 0), 0);
  TPoint out(-7, -7);
  // The second ray starts at (5, -5) heading up and reaches y = 0 at (5, 0), ahead on both rays.
  EXPECT_TRUE(r1.intersection(ray(TPoint(5, -5), kPi / 2), out));
  expect_point(out, 5, 0);
  // Meets behind the second ray.
  EXPECT_FALSE(r1.intersection(ray(TPoint(5, -5), -kPi / 2), out));
  // Behind the first ray.
  EXPECT_FALSE(r1.intersection(ray(TPoint(-5, -5), kPi / 2), out));
  // When the meeting point lies behind a ray, it is still written to out before false is returned.
  expect_point(out, -5, 0);
  // Parallel rays: out untouched.
  out = TPoint(-7, -7);
  EXPECT_FALSE(r1.intersection(ray(TPoint(0, 3), 0), out));
  EXPECT_EQ(out, TPoint(-7, -7));

  out = TPoint(-7, -7);
  EXPECT_TRUE(r1.intersection(TLine(1, 0, -5), out));
  expect_point(out, 5, 0);

  TRay slow;
  slow.origin = TPoint(1, 0);
  slow.direction = TPoint(2, 0);
  // The result is the parameter in units of the direction vector, not in metres: (5 - 1) / 2 = 2.
  EXPECT_FLOAT_EQ(slow.intersection(TLine(1, 0, -5)), 2);
}

TEST(Ray, CircleIntersect) {
  TPoint s1(-7, -7), s2(-7, -7);
  // The nearer crossing comes first: entering at x = -1, leaving at x = 1.
  EXPECT_EQ(ray(TPoint(-5, 0), 0).CircleIntersect(1, TPoint(0, 0), s1, s2), 2);
  expect_point(s1, -1, 0);
  expect_point(s2, 1, 0);
  // From inside: both outputs on the forward crossing.
  EXPECT_EQ(ray(TPoint(0, 0), 0).CircleIntersect(1, TPoint(0, 0), s1, s2), 1);
  expect_point(s1, 1, 0);
  expect_point(s2, 1, 0);
  // Behind, missed, or no direction at all: 0 and untouched.
  s1 = s2 = TPoint(-7, -7);
  EXPECT_EQ(ray(TPoint(5, 0), 0).CircleIntersect(1, TPoint(0, 0), s1, s2), 0);
  EXPECT_EQ(ray(TPoint(-5, 3), 0).CircleIntersect(1, TPoint(0, 0), s1, s2), 0);
  TRay still;
  still.origin = TPoint(0, 0);
  EXPECT_EQ(still.CircleIntersect(1, TPoint(0, 0), s1, s2), 0);
  EXPECT_EQ(s1, TPoint(-7, -7));
  EXPECT_EQ(s2, TPoint(-7, -7));
}

TEST(Ray, GetClosestPoint) {
  TRay r = ray(TPoint(0, 0), 0);
  expect_point(r.GetClosestPoint(TPoint(3, 2)), 3, 0);
  // The foot of the perpendicular is returned for points behind the origin as well.
  expect_point(r.GetClosestPoint(TPoint(-3, 2)), -3, 0);  // behind the origin too
  // An angle that disagrees with the direction makes OnRay reject the foot.
  TRay odd = r;
  odd.origin = TPoint(1, 1);
  odd.angle = kPi / 2;
  // With the angle pointing up but the direction along +x, the foot (4, 1) fails OnRay and the
  // ray's origin is returned instead.
  EXPECT_EQ(odd.GetClosestPoint(TPoint(4, 3)), TPoint(1, 1));
}

TEST(Arc, ConstructionAndEdges) {
  TArc d;
  EXPECT_EQ(d.center, TPoint(0, 0));
  EXPECT_EQ(d.min_radius, 2);
  EXPECT_EQ(d.max_radius, 4);
  EXPECT_EQ(d.direction, 0);
  // Default sector: radii 2 to 4 around direction 0 with half-width pi / 4.
  EXPECT_FLOAT_EQ(d.delta, 0.7853982f);

  TArc a(TPoint(1, 2), 1, 3, 0.5f, 0.25f);
  TArc b;
  b.insert_by_delta(TPoint(1, 2), 1, 3, 0.5f, 0.25f);
  EXPECT_EQ(b.center, a.center);
  EXPECT_EQ(b.min_radius, a.min_radius);
  EXPECT_EQ(b.max_radius, a.max_radius);
  EXPECT_EQ(b.direction, a.direction);
  EXPECT_EQ(b.delta, a.delta);

  TArc e;
  e.insert_by_edges(TPoint(0, 0), 1, 3, 0.2f, 1.0f);
  // Edges 0.2 and 1.0 become direction 0.6, their middle, and delta 0.4, half the span.
  EXPECT_FLOAT_EQ(e.direction, 0.6f);
  EXPECT_FLOAT_EQ(e.delta, 0.4f);
  EXPECT_EQ(e.min_radius, 1);
  EXPECT_EQ(e.max_radius, 3);
}

TEST(Arc, PointInside) {
  struct Case {
    float direction, delta, point_dir, dist;
    bool inside;
  };
  const Case cases[] = {
      {0, 0.5f, 0.4f, 2, true},
      {0, 0.5f, 0.6f, 2, false},
      {0, 0.5f, 0, 0.9f, false},  // inside the inner radius
      {0, 0.5f, 0, 3.1f, false},  // beyond the outer radius
      {0, 0.5f, 0, 1, true},      // both radii belong to the sector
      {0, 0.5f, 0, 3, true},
      // Across +-pi: directions 3.0 and -3.0 are only 0.28 rad apart.
      {3.0f, 0.5f, -3.0f, 2, true},
      {-3.0f, 0.5f, 3.0f, 2, true},
      {3.0f, 0.5f, 0, 2, false},
  };
  for (const Case& c : cases) {
    // Every arc here spans radii 1 to 3 around (1, -1), and each point is placed by direction and
    // distance from that centre.
    TArc arc(TPoint(1, -1), 1, 3, c.direction, c.delta);
    TPoint p = TPoint(1, -1) + TPoint(std::cos(c.point_dir), std::sin(c.point_dir)) * c.dist;
    EXPECT_EQ(arc.is_point_in_the_arc(p), c.inside) << c.direction << " " << c.point_dir << " " << c.dist;
    EXPECT_EQ(arc.is_point_out_of_the_arc(p), !c.inside);
  }
}

TEST(Circle, Construction) {
  TCircle d;
  EXPECT_EQ(d.center, TPoint(0, 0));
  EXPECT_EQ(d.radius, 1);
  TCircle c(TPoint(2, 3), 4);
  EXPECT_EQ(c.center, TPoint(2, 3));
  EXPECT_EQ(c.radius, 4);
}

TEST(QuadraticFormula, RootsAndDegenerateCases) {
  struct Case {
    float a, b, c;
    int n;
    float r1, r2;
  };
  const float untouched = -99;
  const Case cases[] = {
      {1, -3, 2, 2, 2, 1},
      {1, 0, -0.000125f, 1, 0, untouched},   // disc 0.0005
      {1, 0, 0.000125f, 1, 0, untouched},    // disc -0.0005: still one root
      {1, 0, 0.0005f, 0, untouched, untouched},  // disc -0.002
      {1, -2, 1, 1, 1, untouched},
      {0, 2, -4, 0, untouched, untouched},   // not a quadratic: no division by zero
      {0, 0, 0, 0, untouched, untouched},
  };
  for (const Case& c : cases) {
    // Outputs start at -99 so a row can assert which of them the solver left unwritten.
    float r1 = untouched, r2 = untouched;
    EXPECT_EQ(quadratic_formula(c.a, c.b, c.c, &r1, &r2), c.n) << c.a << " " << c.b << " " << c.c;
    EXPECT_NEAR(r1, c.r1, 1e-5);
    EXPECT_NEAR(r2, c.r2, 1e-5);
  }
}

TEST(LineCircleIntersect, SolvesBothOrientations) {
  struct Case {
    TLine line;
    float radius;
    TPoint center;
    int n;
    TPoint s1, s2;
  };
  const float h = std::sqrt(0.75f);
  const Case cases[] = {
      {TLine(1, 0, 0), 1, TPoint(0, 0), 2, TPoint(0, 1), TPoint(0, -1)},         // x = 0
      {TLine(1, 0, -3), 1, TPoint(3, 5), 2, TPoint(3, 6), TPoint(3, 4)},         // x = 3
      {TLine(0, 1, -0.5f), 1, TPoint(0, 0), 2, TPoint(h, 0.5f), TPoint(-h, 0.5f)},  // y = 0.5
      {TLine(0, 1, -1), 1, TPoint(0, 0), 1, TPoint(0, 1), TPoint(0, 0)},         // tangent
      {TLine(0, 1, -2), 1, TPoint(0, 0), 0, TPoint(0, 0), TPoint(0, 0)},         // missed
      {TLine(-1, 1, 0), std::sqrt(2.0f), TPoint(0, 0), 2, TPoint(1, 1), TPoint(-1, -1)},
  };
  for (const Case& c : cases) {
    TPoint s1(-7, -7), s2(-7, -7);
    int n = line_circle_intersect(c.line, c.radius, c.center, &s1, &s2);
    EXPECT_EQ(n, c.n) << c.line.a << " " << c.line.b << " " << c.line.c;
    // Only the points the count promises are checked.
    if (n >= 1) expect_point(s1, c.s1.x, c.s1.y, "s1");
    if (n == 2) expect_point(s2, c.s2.x, c.s2.y, "s2");
  }
}

// Neither orientation has a usable form (b = 0 with a tiny or zero a): no
// intersection instead of a division by zero; both outputs stay (0, 0).
TEST(LineCircleIntersect, DegenerateLineHasNoIntersection) {
  // Besides a = 0, coefficients as small as 0.0005 and -0.001 with b = 0 also take the degenerate
  // path.
  for (TLine line : {TLine(0, 0, 1), TLine(0.0005f, 0, 1), TLine(-0.001f, 0, 0)}) {
    TPoint s1(-7, -7), s2(-7, -7);
    EXPECT_EQ(line_circle_intersect(line, 1, TPoint(0, 0), &s1, &s2), 0) << line.a;
    EXPECT_EQ(s1, TPoint(0, 0));
    EXPECT_EQ(s2, TPoint(0, 0));
  }
}

}  // namespace
