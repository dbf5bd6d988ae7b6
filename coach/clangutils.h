// What the coach's places mean on the field: whether a field point lies in a
// region of the coach language, the centre of a region, and the field
// position that a point of the language stands for in the current world
// model. The coach-language layer stands apart from the agent, so these are
// written here as visitors over its classes; they read the world model and
// the coach handler's region definitions through the global core.
//
// Coordinates are our own field frame, which is also the frame the coach of
// our team speaks in.
#ifndef COACH_CLANGUTILS_H
#define COACH_CLANGUTILS_H

#include "clang/region.h"
#include "frame/geometry.h"

namespace rcss {
namespace clang {

// The field position of p: true and the position in out, or false when p
// stands for nothing now (a player never seen, a variable player, arithmetic
// that divides by zero or leaves the range of single precision).
bool getRealPoint(const Point& p, geom::Vector2D* out);

// The centre of r: true and the centre in out, or false when r has none (a
// corner that stands for nothing, a name without a definition, a union
// without a member that has a centre).
bool getCenter(const Region& r, geom::Vector2D* out);

// Whether the field point (x, y) lies in r. A region that needs a point that
// stands for nothing contains no point. The coach handler keeps the answer
// while one of its evaluations is open.
bool inRegion(const Region& r, float x, float y);
// The same test made afresh: inRegion's own work.
bool testRegion(const Region& r, float x, float y);

}  // namespace clang
}  // namespace rcss

// A vector of the coach language as an agent point, each coordinate rounded
// to single precision.
TPoint getVector2D2TPoint(rcss::geom::Vector2D v);
TPoint Vector2D2TPoint(rcss::geom::Vector2D v);

#endif
