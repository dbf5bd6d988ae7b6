#ifndef FRAME_GEOMETRY_H
#define FRAME_GEOMETRY_H

// Plane geometry value types in field metres: points and vectors, lines,
// rays, annular sectors and circles. TRay, TArc and
// TLine::line_from_point_to_angle take their angles in radians; everything
// else in the agent uses degrees. All of them are plain values, passed by value.

struct TRay;

// A point or a vector.
struct TPoint {
  float x;
  float y;

  TPoint() : x(0), y(0) {}
  TPoint(float x_, float y_) : x(x_), y(y_) {}

  TPoint operator+(const TPoint& p) const { return TPoint(x + p.x, y + p.y); }
  TPoint operator-(const TPoint& p) const { return TPoint(x - p.x, y - p.y); }
  // Componentwise product.
  TPoint operator*(const TPoint& p) const { return TPoint(x * p.x, y * p.y); }
  TPoint operator*(const float& k) const { return TPoint(x * k, y * k); }
  // A divisor of 0 gives (+inf, +inf) whatever the signs.
  TPoint operator/(const float& k) const;
  TPoint operator-() const { return TPoint(-x, -y); }

  TPoint& operator+=(const TPoint& p) { x += p.x; y += p.y; return *this; }
  TPoint& operator-=(const TPoint& p) { x -= p.x; y -= p.y; return *this; }
  TPoint& operator*=(const float& k) { x *= k; y *= k; return *this; }
  // A divisor of 0 sets both components to +inf.
  TPoint& operator/=(const float& k);

  bool operator==(const TPoint& p) const { return x == p.x && y == p.y; }
  bool operator!=(const TPoint& p) const { return !(*this == p); }

  // Scales the vector in place to the given length. A zero vector stays the
  // zero vector.
  TPoint& normalize(float length);
  // The same as normalize.
  TPoint& set_length(float length);
};

// The line a x + b y + c = 0 (not normalised).
struct TLine {
  float a;
  float b;
  float c;
  float d;  // kept for layout; nothing reads it

  TLine() : a(1), b(1), c(0), d(1) {}
  TLine(float a_, float b_, float c_) : a(a_), b(b_), c(c_), d(1) {}

  // Makes this the line through p1 and p2. Equal points give a = b = 1
  // through p2.
  void line_from_two_points(TPoint p1, TPoint p2);
  // Makes this the line through p and p + (cos angle, sin angle); angle in radians.
  void line_from_point_to_angle(TPoint p, float angle);
  // Makes this the line through r.origin and r.origin + r.direction.
  void LineFromRay(TRay r);
  // True when both lines have b = 0, or when a / b is the same for both.
  bool SameSlope(TLine other) const;
  // Intersection of this line with the ray's line. False (out untouched) for
  // parallel lines; otherwise out is set and the result says whether it lies
  // in the ray's direction.
  bool RayIntersection(TRay r, TPoint& out) const;

  bool operator==(const TLine& l) const;
  bool operator!=(const TLine& l) const { return !(*this == l); }
};

// Intersection point of two lines, the first line preferred for y;
// (+inf, +inf) for parallel lines.
TPoint line_intersection(const TLine& first, const TLine& second);

// Free helpers on points and vectors, angles in degrees.

// Length of the vector v: sqrt(x^2 + y^2) in single precision.
float length(TPoint v);
// Distance between the points a and b: length(a - b).
float distance(TPoint a, TPoint b);
// Direction of the vector v in degrees, -180..180 (atan2; a zero vector gives 0).
float direction_deg(TPoint v);
// The vector v turned counter-clockwise by angle degrees.
TPoint rotate_deg(TPoint v, float angle);
// The vector of the given length that points at dir degrees.
TPoint polar_deg(float length, float dir);
// Distance from p to the line. A line with a = b = 0 is no line: the result
// is then +inf (NaN when c is 0 too); line_from_two_points never makes one.
float distance_to_line(TPoint p, TLine line);

// A ray: origin, direction vector and its direction angle in radians. The
// direction tests use angle; the line and circle operations use direction.
struct TRay {
  TPoint origin;
  TPoint direction;
  float angle = 0;

  // Scales direction to unit length; a zero direction is left unchanged.
  void Normalize();
  // |p - origin|.
  float DistanceFromOrigin(const TPoint& p) const;
  // get_normal_angle_rad(|atan2(p - origin) - angle|).
  float StrechAngle(const TPoint& p) const;
  // Signed distance from the origin along the ray to the foot of p.
  float GetClosestPointParam(const TPoint& p) const;
  // Whether p lies within 1 mm of the ray's supporting line (either side of
  // the origin).
  bool OnRay(const TPoint& p) const;
  // Angular tolerance for a point: pi / 8 closer than 1 m, else asin(1 / d).
  float Allowed_AngleDiff(TPoint p) const;
  float Allowed_AngleDiff(float d) const;
  // Whether p lies ahead of / behind the origin within the tolerance.
  bool InRightDir(TPoint p) const;
  bool InOppositeDir(const TPoint& p) const;
  // Whether direction a (radians) is within asin(0.2) of angle / of its opposite.
  bool InRightDir(float a) const;
  bool InOppositeDir(float a) const;
  // Intersection with another ray: true when the lines meet ahead of both rays.
  bool intersection(TRay other, TPoint& out) const;
  // Intersection with a line (its RayIntersection with this ray).
  bool intersection(TLine l, TPoint& out) const;
  // Ray parameter t at which origin + t direction meets the line.
  float intersection(TLine l) const;
  // Points where the ray meets the circle of radius r around c: 2 (s1 the
  // nearer), 1 (origin inside: both the forward crossing) or 0 (untouched).
  int CircleIntersect(float r, TPoint c, TPoint& s1, TPoint& s2) const;
  // Foot of the perpendicular from p on the ray's line, or origin when
  // OnRay rejects it.
  TPoint GetClosestPoint(const TPoint& p) const;
};

// An annular sector: centre, inner and outer radius, middle direction and
// half of the opening (radians).
struct TArc {
  TPoint center;
  float min_radius;
  float max_radius;
  float direction;
  float delta;

  TArc();
  TArc(TPoint center, float min_radius, float max_radius, float direction, float delta);
  void insert_by_delta(TPoint center, float min_radius, float max_radius, float direction, float delta);
  // Sector between the two edge directions (radians).
  void insert_by_edges(TPoint center, float r1, float r2, float edge1, float edge2);
  // Whether p lies between the radii and within delta of direction; the
  // angle difference is brought into -pi..pi, so a sector across +-pi works.
  bool is_point_in_the_arc(TPoint p) const;
  bool is_point_out_of_the_arc(TPoint p) const;
};

struct TCircle {
  TPoint center;
  float radius;
  float reserved;  // kept for layout; nothing reads it

  TCircle() : center(), radius(1), reserved(1) {}
  TCircle(TPoint center_, float radius_) : center(center_), radius(radius_), reserved(1) {}
};

// Real roots of a x^2 + b x + c = 0: 2 (r1, r2), 1 (r1 only; |disc| < 0.001)
// or 0 (untouched). A leading coefficient of 0 reports no solution.
int quadratic_formula(float a, float b, float c, float* r1, float* r2);

// Intersections of a line and a circle; returns the number of roots (s1 is
// meaningful with 1, both with 2). Both are set to (0, 0) first. A line with
// a = b = 0 has no intersection.
int line_circle_intersect(TLine line, float radius, TPoint center, TPoint* s1, TPoint* s2);

#endif
