#ifndef TESTS_SUPPORT_SCENE_H
#define TESTS_SUPPORT_SCENE_H

// Synthetic scenes for the tests and benchmarks: angle and vector helpers,
// the true positions of the landmarks, and sights written as the server
// writes them to a player of the left team.

#include <cmath>
#include <string>

#include "frame/geometry.h"

namespace scene {

const float kPi = 3.14159265358979f;

inline float rad(float deg) { return deg * kPi / 180.0f; }
inline float deg(float r) { return r * 180.0f / kPi; }
// The angle brought into -180..180 degrees.
inline float norm_deg(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}
inline float len(TPoint p) { return std::sqrt(p.x * p.x + p.y * p.y); }
// The vector of length r in direction a_deg.
inline TPoint polar(float r, float a_deg) { return TPoint(r * std::cos(rad(a_deg)), r * std::sin(rad(a_deg))); }

// Where a player truly stands and looks.
struct Pose {
  TPoint pos;
  float head;  // global head direction, degrees
};

// Distance and direction (relative to the head) of a point seen from a pose.
inline void relative(const Pose& me, TPoint p, float* dist, float* dir) {
  TPoint r = p - me.pos;
  *dist = len(r);
  *dir = norm_deg(deg(std::atan2(r.y, r.x)) - me.head);
}

// The direction the server reports for a field line seen from a head
// direction: the angle between the line of sight and the line's normal,
// shifted by 90 degrees. Outward normals: t -90, b 90, l 180, r 0.
inline float line_dir(char side, float head) {
  float normal = side == 't' ? -90 : side == 'b' ? 90 : side == 'l' ? 180 : 0;
  float a = norm_deg(head - normal);
  return (a >= 0 ? 90 : -90) - a;
}

struct Landmark {
  const char* name;  // as in a sight, "(f r t 10)"
  double x, y;
};

// Flags and goals of the right half and the centre line, in the left team's
// frame (y grows toward the bottom touch line).
extern const Landmark RIGHT_HALF[28];

// The true position of a landmark of RIGHT_HALF by its name ("(g r)");
// throws std::out_of_range for a name not in the table.
TPoint landmark(const std::string& name);

// What a player standing at (x, y) with its head toward +x (the right goal)
// sees in the normal view cone, 90 degrees wide, written as the server writes
// it: the distance to 0.1 m, the direction to whole degrees.
class Forward_View {
 public:
  Forward_View(double x, double y) : x_(x), y_(y) {}

  // Distance and direction of the point (px, py); false when it lies outside
  // the view cone.
  bool locate(double px, double py, double* dist, double* dir) const;
  // One object of a sight: " (NAME DIST DIR)", or " (NAME DIST DIR EXTRA)"
  // with the change data or the directions that follow them.
  static std::string item(const std::string& name, double dist, double dir, const std::string& extra = "");
  // The item of an object at (px, py); empty when outside the view cone.
  std::string seen(const std::string& name, double px, double py, const std::string& extra = "") const;
  // The items of every landmark of RIGHT_HALF inside the view cone.
  std::string landmarks() const;
  // The right goal line, straight ahead.
  std::string right_line() const;

 private:
  double x_, y_;
};

}  // namespace scene

#endif
