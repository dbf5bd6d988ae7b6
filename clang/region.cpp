/*
 * Writes points and regions back out as coach-language text. Each class's print writes its own
 * bracketed form and recurses into child nodes through printNode, which writes nothing for a
 * missing child. PointRel and PointArith clone deep-copy their children, keeping a null child
 * null. The two stream operators just call the virtual print.
 */
#include "clang/region.h"

namespace rcss {
namespace clang {

void PointSimple::print(std::ostream& out) const {
  out << "(pt ";
  util::printReal(out, vec_.x);
  out << ' ';
  util::printReal(out, vec_.y);
  out << ')';
}

void PointRel::print(std::ostream& out) const {
  out << "(pt ";
  // The offset is stored as a PointSimple, so its coordinates come from its getters.
  util::printReal(out, offset_.getX());
  out << ' ';
  util::printReal(out, offset_.getY());
  out << ' ';
  // The origin follows the offset: offset (1, 2) from the ball prints "(pt 1 2 (pt ball))".
  printNode(out, origin_.get());
  out << ')';
}

std::unique_ptr<Point> PointRel::clone() const {
  // A null origin stays null instead of being dereferenced.
  return std::make_unique<PointRel>(offset_.getX(), offset_.getY(), origin_ ? origin_->clone() : nullptr);
}

void PointBall::print(std::ostream& out) const { out << "(pt ball)"; }

void PointPlayer::print(std::ostream& out) const {
  // our_side_ false prints "opp", e.g. "(pt opp 7)".
  out << "(pt " << (our_side_ ? "our " : "opp ") << unum_ << ')';
}

// Fully bracketed, as the server prints sums: ((A * B) + C).
void PointArith::print(std::ostream& out) const {
  out << '(';
  printNode(out, left_.get());
  out << ' ' << util::toString(op_) << ' ';
  printNode(out, right_.get());
  out << ')';
}

std::unique_ptr<Point> PointArith::clone() const {
  // Each side is deep-copied on its own, so a missing side stays missing.
  return std::make_unique<PointArith>(left_ ? left_->clone() : nullptr, right_ ? right_->clone() : nullptr, op_);
}

void RegNull::print(std::ostream& out) const { out << "(null)"; }

void RegPoint::print(std::ostream& out) const { printNode(out, pt_.get()); }

void RegQuad::print(std::ostream& out) const {
  out << "(quad";
  for (const auto& p : pts_) {
    out << ' ';
    printNode(out, p.get());
  }
  out << ')';
}

void RegArc::print(std::ostream& out) const {
  out << "(arc ";
  printNode(out, centre_.get());
  // The order matches the constructor: inner radius, outer radius, start angle, span.
  for (double v : {start_rad_, end_rad_, start_ang_, span_ang_}) {
    out << ' ';
    util::printReal(out, v);
  }
  out << ')';
}

void RegUnion::print(std::ostream& out) const {
  out << "(reg";
  for (const auto& r : regs_) {
    out << ' ';
    printNode(out, r.get());
  }
  out << ')';
}

// name_ is written as stored, between one pair of quotes.
void RegNamed::print(std::ostream& out) const { out << '"' << name_ << '"'; }

void RegTri::print(std::ostream& out) const {
  out << "(tri";
  for (const auto& p : pts_) {
    out << ' ';
    printNode(out, p.get());
  }
  out << ')';
}

void RegRec::print(std::ostream& out) const {
  out << "(rec";
  for (const auto& p : pts_) {
    out << ' ';
    printNode(out, p.get());
  }
  out << ')';
}

std::ostream& operator<<(std::ostream& out, const Point& p) {
  p.print(out);
  return out;
}

std::ostream& operator<<(std::ostream& out, const Region& r) {
  r.print(out);
  return out;
}

}  // namespace clang
}  // namespace rcss
