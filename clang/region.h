// Points and regions of the coach language. Coordinates are global, in the
// frame of the coach's team.
//
// Where a point or region lies in the current game (the ball's and players'
// positions, named regions) is for the coach-advice code to work out: it
// visits these classes (Point::ConstVisitor, Region::ConstVisitor) with its
// world model at hand.
#ifndef CLANG_REGION_H
#define CLANG_REGION_H

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clang/types.h"
#include "clang/util.h"

namespace rcss {
namespace clang {

class PointSimple;
class PointRel;
class PointBall;
class PointPlayer;
class PointArith;

class Point {
 public:
  using Kinds = util::Kinds<PointSimple, PointRel, PointBall, PointPlayer, PointArith>;
  using Visitor = Kinds::Visitor;
  using ConstVisitor = Kinds::ConstVisitor;
  template <class T>
  using TypeExtractor = Kinds::Extractor<T>;
  template <class T>
  using ConstTypeExtractor = Kinds::ConstExtractor<T>;

  virtual ~Point() = default;
  virtual void accept(Visitor& v) = 0;
  virtual void accept(ConstVisitor& v) const = 0;
  virtual void print(std::ostream& out) const = 0;
  // A deep copy.
  virtual std::unique_ptr<Point> clone() const = 0;
};

// (pt X Y)
class PointSimple : public util::Visitable<Point, PointSimple> {
 public:
  PointSimple(double x, double y) : vec_(x, y) {}
  explicit PointSimple(const geom::Vector2D& v) : vec_(v) {}
  const geom::Vector2D& getVec() const { return vec_; }
  double getX() const { return vec_.x; }
  double getY() const { return vec_.y; }
  void print(std::ostream& out) const override;
  std::unique_ptr<Point> clone() const override { return std::make_unique<PointSimple>(vec_); }

 private:
  geom::Vector2D vec_;
};

// (pt X Y POINT): the offset (X, Y) from another point.
class PointRel : public util::Visitable<Point, PointRel> {
 public:
  PointRel(double x, double y, std::unique_ptr<Point> origin) : offset_(x, y), origin_(std::move(origin)) {}
  Point* getOrigin() const { return origin_.get(); }
  const PointSimple& getOffset() const { return offset_; }
  void print(std::ostream& out) const override;
  std::unique_ptr<Point> clone() const override;

 private:
  PointSimple offset_;
  std::unique_ptr<Point> origin_;
};

// (pt ball)
class PointBall : public util::Visitable<Point, PointBall> {
 public:
  void print(std::ostream& out) const override;
  std::unique_ptr<Point> clone() const override { return std::make_unique<PointBall>(); }
};

// (pt our 3), (pt opp X): where a player of a team is.
class PointPlayer : public util::Visitable<Point, PointPlayer> {
 public:
  PointPlayer(bool our_side, const UNum& unum) : our_side_(our_side), unum_(unum) {}
  bool isOurSide() const { return our_side_; }
  const UNum& getUNum() const { return unum_; }
  void print(std::ostream& out) const override;
  std::unique_ptr<Point> clone() const override { return std::make_unique<PointPlayer>(our_side_, unum_); }

 private:
  bool our_side_;
  UNum unum_;
};

// (A + B), (A - B), (A * B), (A / B), per coordinate.
class PointArith : public util::Visitable<Point, PointArith> {
 public:
  PointArith(std::unique_ptr<Point> left, std::unique_ptr<Point> right, util::ArithOp op)
      : left_(std::move(left)), right_(std::move(right)), op_(op) {}
  Point* getLeft() const { return left_.get(); }
  Point* getRight() const { return right_.get(); }
  util::ArithOp getOp() const { return op_; }
  void print(std::ostream& out) const override;
  std::unique_ptr<Point> clone() const override;

 private:
  std::unique_ptr<Point> left_;
  std::unique_ptr<Point> right_;
  util::ArithOp op_;
};

class RegNull;
class RegPoint;
class RegQuad;
class RegArc;
class RegUnion;
class RegNamed;
class RegTri;
class RegRec;

class Region {
 public:
  using Kinds = util::Kinds<RegNull, RegPoint, RegQuad, RegArc, RegUnion, RegNamed, RegTri, RegRec>;
  using Visitor = Kinds::Visitor;
  using ConstVisitor = Kinds::ConstVisitor;
  template <class T>
  using TypeExtractor = Kinds::Extractor<T>;
  template <class T>
  using ConstTypeExtractor = Kinds::ConstExtractor<T>;

  virtual ~Region() = default;
  virtual void accept(Visitor& v) = 0;
  virtual void accept(ConstVisitor& v) const = 0;
  virtual void print(std::ostream& out) const = 0;
};

// (null)
class RegNull : public util::Visitable<Region, RegNull> {
 public:
  void print(std::ostream& out) const override;
};

// A point standing as a region.
class RegPoint : public util::Visitable<Region, RegPoint> {
 public:
  explicit RegPoint(std::unique_ptr<Point> pt) : pt_(std::move(pt)) {}
  Point* getPoint() const { return pt_.get(); }
  void print(std::ostream& out) const override;

 private:
  std::unique_ptr<Point> pt_;
};

// (quad P0 P1 P2 P3): corners in the order given.
class RegQuad : public util::Visitable<Region, RegQuad> {
 public:
  explicit RegQuad(std::array<std::unique_ptr<Point>, 4> pts) : pts_(std::move(pts)) {}
  // Corner i (0..3); null out of range.
  Point* getPt(int i) const { return i >= 0 && i < 4 ? pts_[i].get() : nullptr; }
  void print(std::ostream& out) const override;

 private:
  std::array<std::unique_ptr<Point>, 4> pts_;
};

// (arc CENTRE R_INNER R_OUTER START SPAN): the ring sector between the two
// radii from the start angle over the span, in degrees.
class RegArc : public util::Visitable<Region, RegArc> {
 public:
  RegArc(std::unique_ptr<Point> centre, double start_rad, double end_rad, double start_ang, double span_ang)
      : centre_(std::move(centre)),
        start_rad_(start_rad),
        end_rad_(end_rad),
        start_ang_(start_ang),
        span_ang_(span_ang) {}
  Point* getCenterPoint() const { return centre_.get(); }
  double getStartRad() const { return start_rad_; }
  double getEndRad() const { return end_rad_; }
  double getStartAng() const { return start_ang_; }
  double getSpanAng() const { return span_ang_; }
  void print(std::ostream& out) const override;

 private:
  std::unique_ptr<Point> centre_;
  double start_rad_;
  double end_rad_;
  double start_ang_;
  double span_ang_;
};

// (reg R ...): the union of its members.
class RegUnion : public util::Visitable<Region, RegUnion> {
 public:
  explicit RegUnion(std::vector<std::unique_ptr<Region>> regs) : regs_(std::move(regs)) {}
  std::vector<Region*> getRegions() const { return util::pointers(regs_); }
  void print(std::ostream& out) const override;

 private:
  std::vector<std::unique_ptr<Region>> regs_;
};

// "NAME": the region of that name's definition.
class RegNamed : public util::Visitable<Region, RegNamed> {
 public:
  explicit RegNamed(const std::string& name) : name_(name) {}
  const std::string& getName() const { return name_; }
  void print(std::ostream& out) const override;

 private:
  std::string name_;
};

// (tri P0 P1 P2)
class RegTri : public util::Visitable<Region, RegTri> {
 public:
  explicit RegTri(std::array<std::unique_ptr<Point>, 3> pts) : pts_(std::move(pts)) {}
  Point* getPt(int i) const { return i >= 0 && i < 3 ? pts_[i].get() : nullptr; }
  void print(std::ostream& out) const override;

 private:
  std::array<std::unique_ptr<Point>, 3> pts_;
};

// (rec P0 P1): the rectangle with these opposite corners.
class RegRec : public util::Visitable<Region, RegRec> {
 public:
  explicit RegRec(std::array<std::unique_ptr<Point>, 2> pts) : pts_(std::move(pts)) {}
  Point* getPt(int i) const { return i >= 0 && i < 2 ? pts_[i].get() : nullptr; }
  void print(std::ostream& out) const override;

 private:
  std::array<std::unique_ptr<Point>, 2> pts_;
};

std::ostream& operator<<(std::ostream& out, const Point& p);
std::ostream& operator<<(std::ostream& out, const Region& r);

// Writes node, or nothing for a missing one (the parser builds none).
template <class T>
void printNode(std::ostream& out, const T* node) {
  if (node != nullptr) node->print(out);
}

}  // namespace clang
}  // namespace rcss

#endif
