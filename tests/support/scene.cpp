/*
 * Builds synthetic sights from true positions: a table of the right half's landmarks, a lookup by
 * name, and a view from a player facing +x. seen and landmarks go through locate, which keeps only
 * points inside the view cone, and then through item, which formats the numbers the way the server
 * writes them.
 */
#include "support/scene.h"

#include <cstdio>
#include <stdexcept>

namespace scene {

const Landmark RIGHT_HALF[28] = {
    {"(f c)", 0, 0},           {"(f c t)", 0, -34},       {"(f c b)", 0, 34},        {"(g r)", 52.5, 0},
    {"(f g r t)", 52.5, -7.01}, {"(f g r b)", 52.5, 7.01}, {"(f r t)", 52.5, -34},    {"(f r b)", 52.5, 34},
    {"(f p r t)", 36, -20.16}, {"(f p r c)", 36, 0},      {"(f p r b)", 36, 20.16},  {"(f r 0)", 57.5, 0},
    {"(f r t 10)", 57.5, -10}, {"(f r t 20)", 57.5, -20}, {"(f r t 30)", 57.5, -30}, {"(f r b 10)", 57.5, 10},
    {"(f r b 20)", 57.5, 20},  {"(f r b 30)", 57.5, 30},  {"(f t r 10)", 10, -39},   {"(f t r 20)", 20, -39},
    {"(f t r 30)", 30, -39},   {"(f t r 40)", 40, -39},   {"(f t r 50)", 50, -39},   {"(f b r 10)", 10, 39},
    {"(f b r 20)", 20, 39},    {"(f b r 30)", 30, 39},    {"(f b r 40)", 40, 39},    {"(f b r 50)", 50, 39},
};

TPoint landmark(const std::string& name) {
  for (const Landmark& l : RIGHT_HALF)
    if (name == l.name) return TPoint(static_cast<float>(l.x), static_cast<float>(l.y));
  throw std::out_of_range("no landmark " + name);
}

bool Forward_View::locate(double px, double py, double* dist, double* dir) const {
  *dist = std::hypot(px - x_, py - y_);
  *dir = std::atan2(py - y_, px - x_) * 180 / 3.14159265358979323846;
  // The cone spans 45 degrees either side of +x, and a point at exactly 45 degrees is still seen.
  return std::fabs(*dir) <= 45;
}

std::string Forward_View::item(const std::string& name, double dist, double dir, const std::string& extra) {
  char numbers[64];
  // The distance is rounded to 0.1 m before printing, so 12.34 prints as 12.3; the direction
  // prints to whole degrees.
  std::snprintf(numbers, sizeof numbers, " %.1f %.0f", std::round(dist * 10) / 10, dir);
  return " (" + name + numbers + (extra.empty() ? "" : " " + extra) + ")";
}

std::string Forward_View::seen(const std::string& name, double px, double py, const std::string& extra) const {
  double dist, dir;
  return locate(px, py, &dist, &dir) ? item(name, dist, dir, extra) : "";
}

std::string Forward_View::landmarks() const {
  std::string s;
  for (const Landmark& l : RIGHT_HALF) s += seen(l.name, l.x, l.y);
  return s;
}

// The line's distance runs straight along +x to x = 52.5 and is reported at 90 degrees for any y.
std::string Forward_View::right_line() const { return item("(l r)", 52.5 - x_, 90); }

}  // namespace scene
