#include "player/neck.h"

#include <cmath>

#include "frame/core.h"

TNeck_Manager::TNeck_Manager() {
  static const float points[26][2] = {
      {0, 0},         {-30, -25}, {-15, 0},   {-30, 25},     {0, -30},     {0, 0},      {0, 30},
      {15, -10},      {15, 10},   {40, -26},  {32, -16},     {32, 16},     {40, 26},    {52.5f, -7.01f},
      {52.5f, 7.01f}, {52.5f, -30}, {52.5f, 30}, {20, 0},    {20, -26},    {20, 26},    {-42, -24},
      {-42, 24},      {-33, -16}, {-33, 16},  {-42, 0},      {52.5f, 0}};
  for (int i = 0; i < 26; ++i) scan_points[i] = TPoint(points[i][0], points[i][1]);
  circle_points[0] = TPoint(0, 0);
  for (int k = 1; k < 74; ++k) {
    double a = (-180.0 + 5.0 * (k - 1)) * M_PI / 180.0;
    circle_points[k] = TPoint(static_cast<float>(12.0 * std::cos(a)), static_cast<float>(12.0 * std::sin(a)));
  }
}

int TNeck_Manager::ring_slot(int t) {
  int r = t % NECK_VIEW_RING_SIZE;
  return r < 0 ? r + NECK_VIEW_RING_SIZE : r;
}

void TNeck_Manager::apply_cycle_change() {
  if (!core->map->new_sight()) return;
  const TPlayer& me = *core->map->me;
  int slot = ring_slot(me.see_time);
  view_dirs[slot].dir = me.head_theta;
  view_dirs[slot].cycle = me.see_time;
  view_widths[slot].width = static_cast<float>(core->inf.sense.view_width);
  view_widths[slot].cycle = me.see_time;
}

void TNeck_Manager::manage_neck() {}
