#include "coach/clangutils.h"

#include <cmath>
#include <vector>

#include "frame/core.h"
#include "world/world.h"

using rcss::geom::Vector2D;

TPoint getVector2D2TPoint(Vector2D v) { return TPoint(static_cast<float>(v.x), static_cast<float>(v.y)); }
TPoint Vector2D2TPoint(Vector2D v) { return getVector2D2TPoint(v); }

namespace rcss {
namespace clang {

namespace {

// A position stands for a point only while it is a finite number in single
// precision: everything downstream works in floats.
bool finite_point(const Vector2D& v) {
  return std::isfinite(static_cast<float>(v.x)) && std::isfinite(static_cast<float>(v.y));
}

class Real_Point : public Point::ConstVisitor {
 public:
  bool found = false;
  Vector2D at;

  void visit(const PointSimple& p) override { set(p.getVec()); }
  void visit(const PointRel& p) override {
    Vector2D origin;
    if (p.getOrigin() == nullptr || !getRealPoint(*p.getOrigin(), &origin)) return;
    set(Vector2D(origin.x + p.getOffset().getX(), origin.y + p.getOffset().getY()));
  }
  void visit(const PointBall&) override {
    const TBall& ball = core->map->ball;
    set(Vector2D(ball.pos.x, ball.pos.y));
  }
  void visit(const PointPlayer& p) override {
    const int n = p.getUNum().getUNum();
    if (n < 1 || n > 11) return;  // all players (0) or a variable: no one place
    const TPlayer& r = p.isOurSide() ? core->map->teammates[n] : core->map->opponents[n];
    if (r.pos_chance == 0) return;
    set(Vector2D(r.pos.x, r.pos.y));
  }
  void visit(const PointArith& p) override {
    Vector2D a, b;
    if (p.getLeft() == nullptr || p.getRight() == nullptr) return;
    if (!getRealPoint(*p.getLeft(), &a) || !getRealPoint(*p.getRight(), &b)) return;
    switch (p.getOp()) {
      case util::ArithOp::plus: set(Vector2D(a.x + b.x, a.y + b.y)); break;
      case util::ArithOp::minus: set(Vector2D(a.x - b.x, a.y - b.y)); break;
      case util::ArithOp::mult: set(Vector2D(a.x * b.x, a.y * b.y)); break;
      case util::ArithOp::div:
        if (b.x == 0 || b.y == 0) return;  // no point rather than an infinite one
        set(Vector2D(a.x / b.x, a.y / b.y));
        break;
    }
  }

 private:
  void set(const Vector2D& v) {
    if (!finite_point(v)) return;
    at = v;
    found = true;
  }
};

bool real_point(const Point* p, TPoint* out) {
  Vector2D v;
  if (p == nullptr || !getRealPoint(*p, &v)) return false;
  *out = getVector2D2TPoint(v);
  return true;
}

// The sign of q against the line (a, b, c).
float side(float a, float b, float c, TPoint q) { return a * q.x + b * q.y + c; }

// The quadrangle test: for each corner, the line through the point and that
// corner must not have both neighbours of the corner strictly on one side.
// On the edges the product is 0 and the point counts as inside; at a corner
// the stand-in line x + y = const decides, so a corner may count as outside.
bool in_quad(const TPoint c[4], TPoint p) {
  for (int i = 0; i < 4; ++i) {
    const TPoint& ci = c[i];
    float a = p.y - ci.y, b = ci.x - p.x, k;
    if (p.x == ci.x && p.y == ci.y) {
      a = b = 1;
      k = -ci.x - ci.y;
    } else {
      k = -a * ci.x - b * ci.y;
    }
    if (side(a, b, k, c[(i + 3) % 4]) * side(a, b, k, c[(i + 1) % 4]) > 0) return false;
  }
  return true;
}

// The triangle test: for each corner, the line from it toward the point must
// not have the two other corners strictly on one side.
bool in_tri(const TPoint c[3], TPoint p) {
  for (int i = 0; i < 3; ++i) {
    const TPoint& ci = c[i];
    const float t = (p.x == ci.x && p.y == ci.y) ? 0.0f : std::atan2(p.y - ci.y, p.x - ci.x);
    const TPoint q(ci.x + std::cos(t), ci.y + std::sin(t));
    float a = ci.y - q.y, b = q.x - ci.x, k;
    if (ci.x == q.x && ci.y == q.y) {
      a = b = 1;
      k = -q.x - q.y;
    } else {
      k = -a * q.x - b * q.y;
    }
    if (side(a, b, k, c[(i + 1) % 3]) * side(a, b, k, c[(i + 2) % 3]) > 0) return false;
  }
  return true;
}

template <class R, int N>
bool corners(const R& r, TPoint (&c)[N]) {
  for (int i = 0; i < N; ++i) {
    if (!real_point(r.getPt(i), &c[i])) return false;
  }
  return true;
}

class Center : public Region::ConstVisitor {
 public:
  bool found = false;
  Vector2D at;

  void visit(const RegNull&) override { set(Vector2D(0, 0)); }
  void visit(const RegPoint& r) override { point(r.getPoint()); }
  void visit(const RegArc& r) override { point(r.getCenterPoint()); }
  void visit(const RegNamed& r) override {
    Vector2D v;
    if (core->clang_handler.named_region_centre(r.getName(), &v)) set(v);
  }
  void visit(const RegTri& r) override { mean(r); }
  void visit(const RegRec& r) override { mean(r); }
  void visit(const RegQuad& r) override {
    TPoint c[4];
    if (!corners(r, c)) return;
    // In single precision, as the corners are.
    const float x = (c[0].x + c[1].x + c[2].x + c[3].x) / 4;
    const float y = (c[0].y + c[1].y + c[2].y + c[3].y) / 4;
    set(Vector2D(x, y));
  }
  void visit(const RegUnion& r) override {
    double x = 0, y = 0;
    int n = 0;
    for (const Region* m : r.getRegions()) {
      Vector2D v;
      if (m == nullptr || !getCenter(*m, &v)) continue;
      x += v.x;
      y += v.y;
      ++n;
    }
    if (n == 0) {
      at = Vector2D(0, 0);
      return;
    }
    set(Vector2D(x / n, y / n));
  }

 private:
  void set(const Vector2D& v) {
    if (!finite_point(v)) return;
    at = v;
    found = true;
  }
  void point(const Point* p) {
    Vector2D v;
    if (p != nullptr && getRealPoint(*p, &v)) set(v);
  }
  template <class R>
  void mean(const R& r) {
    constexpr int n = std::is_same<R, RegTri>::value ? 3 : 2;
    double x = 0, y = 0;
    for (int i = 0; i < n; ++i) {
      Vector2D v;
      if (r.getPt(i) == nullptr || !getRealPoint(*r.getPt(i), &v)) return;
      x += v.x;
      y += v.y;
    }
    set(Vector2D(x / n, y / n));
  }
};

class Contains : public Region::ConstVisitor {
 public:
  Contains(float x, float y) : p(x, y) {}
  bool inside = false;

  void visit(const RegNull&) override { inside = true; }
  void visit(const RegPoint& r) override {
    TPoint q;
    inside = real_point(r.getPoint(), &q) && q.x == p.x && q.y == p.y;
  }
  void visit(const RegNamed& r) override { inside = core->clang_handler.named_region_contains(r.getName(), p.x, p.y); }
  void visit(const RegUnion& r) override {
    for (const Region* m : r.getRegions()) {
      if (m != nullptr && testRegion(*m, p.x, p.y)) {
        inside = true;
        return;
      }
    }
  }
  void visit(const RegQuad& r) override {
    TPoint c[4];
    inside = corners(r, c) && in_quad(c, p);
  }
  void visit(const RegRec& r) override {
    TPoint c[2];
    if (!corners(r, c)) return;
    const TPoint q[4] = {TPoint(c[0].x, c[0].y), TPoint(c[0].x, c[1].y), TPoint(c[1].x, c[1].y),
                         TPoint(c[1].x, c[0].y)};
    inside = in_quad(q, p);
  }
  void visit(const RegTri& r) override {
    TPoint c[3];
    inside = corners(r, c) && in_tri(c, p);
  }
  // The ring sector: between the two radii (both included) and within half
  // the span of the direction in the middle of the span, the span running
  // from the start direction toward larger angles. A span of 360 degrees or
  // more is the whole ring.
  void visit(const RegArc& r) override {
    TPoint centre;
    if (!real_point(r.getCenterPoint(), &centre)) return;
    const float d = length(p - centre);
    if (d < r.getStartRad() || d > r.getEndRad()) return;
    const double span = r.getSpanAng();
    if (std::fabs(span) >= 360) {
      inside = true;
      return;
    }
    const float mid = static_cast<float>((r.getStartAng() + span / 2) * M_PI / 180);
    const float half = static_cast<float>(std::fabs(span) / 2 * M_PI / 180);
    inside = TArc(centre, static_cast<float>(r.getStartRad()), static_cast<float>(r.getEndRad()), mid, half)
                 .is_point_in_the_arc(p);
  }

 private:
  TPoint p;
};

}  // namespace

bool getRealPoint(const Point& p, Vector2D* out) {
  Real_Point v;
  p.accept(v);
  if (v.found && out != nullptr) *out = v.at;
  return v.found;
}

// A centre opens an evaluation of the coach handler's named regions unless
// one is open already: the named regions it meets, however often, are
// worked out once.
bool getCenter(const Region& r, Vector2D* out) {
  TCLang_Handler::Evaluation scope(core != nullptr ? &core->clang_handler : nullptr);
  Center v;
  r.accept(v);
  if (out != nullptr) *out = v.at;
  return v.found;
}

bool inRegion(const Region& r, float x, float y) {
  return core != nullptr ? core->clang_handler.region_contains(r, x, y) : testRegion(r, x, y);
}

bool testRegion(const Region& r, float x, float y) {
  Contains v(x, y);
  r.accept(v);
  return v.inside;
}

}  // namespace clang
}  // namespace rcss
