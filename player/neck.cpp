/*
 * Chooses each cycle's view mode and head direction for the agent, and keeps a record of recent
 * sights to judge how freshly each direction has been seen. apply_cycle_change stamps each new
 * sight's head direction and view width into two 32-slot rings indexed by cycle.
 * direction_freshness, collect_edges and sector_freshness read those rings, and knowledge and
 * min_knowledge cache their answers per 5-degree slot and cycle. manage_neck either scans for a
 * lost ball or runs management, which fills the working fields in a fixed order: situation, view
 * mode, ball, teammates, opponents, then points. It then scores 31 head directions and queues a
 * turn_neck toward the best. Later steps read flags set by earlier ones, such as search_mode,
 * skip_circle and goalie_look, so the order of calls inside management matters.
 */
#include "player/neck.h"

#include <algorithm>
#include <cmath>

#include "frame/core.h"
#include "frame/utils.h"

namespace {

const float kPi = 3.14159265358979f;
// Candidate k faces -90 + 6 k degrees from the body, so the 31 candidates span -90..90.
const int kStep = 6;              // degrees between candidate head directions
const float kOpPriority = 0.6f;   // base weight of an opponent
// The edge loop reads cycles now-30..now, which is 31 slots, and the freshness loop reads 29. Both
// stay under the 32-slot ring, so no slot is read twice in one pass. At two edges per sight plus
// the sector's own two, at most 64 edges fit edge_angles[70].
const int kEdgeCycles = 30;       // sights older than this add no sector edges
const int kFreshCycles = 29;      // sights looked back on for a direction's freshness
// A direction last seen 3 cycles ago scores 0.9^3 = 0.729, and one unseen for all 29 cycles scores
// about 0.047.
const float kCycleFactor = 0.9f;  // freshness lost per cycle unseen

// Entries of the weight table that depend on my position.
const float A = -1, B = -2, C = -3, D = -4, E = -5, F = -6, G = -7, H = -8;

// Weights of the scan points 1..25, then def, mid and off, per situation:
// with the ball by the ball's x band (x < -20, -20 <= x < 15, x >= 15), then
// without the ball by x band, my general task (defence, midfield, attack)
// and the race (uncertain, offensive, defensive).
const float kWeights[30][28] = {
    // with the ball
    {0.8f, 0.9f, 0.8f, 0.9f, 0.9f, 0.9f, 0.8f, 0.8f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.6f, 0.8f, 0.6f},
    {0.1f, 0.1f, 0.1f, 0.8f, 0.8f, 0.8f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.4f, 0.7f, 0.8f},
    {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.9f, A,    B,
     0.9f, 0.9f, 0.5f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, C,    0.05f, 0.7f, 1.5f},
    // x < -20
    {0.8f, 0.9f, 0.8f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.8f, 0.8f, 0.8f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.1f, 1.2f, 0.8f, 0.4f},
    {D,    0.9f, D,    0.9f, 0.9f, 0.9f, 0.8f, 0.8f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.1f, 0.6f, 0.8f, 0.6f},
    {0.8f, 0.5f, 0.8f, 0.5f, 0.5f, 0.5f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.5f, 0.5f, 0.5f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.1f, 1.5f, 0.7f, 0.2f},
    {0.8f, 0.8f, 0.8f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.1f, 1.0f, 0.8f, 0.8f},
    {0.8f, 0.9f, 0.8f, 0.8f, 0.8f, 0.8f, 0.7f, 0.7f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.1f, 0.7f, 0.7f, 0.1f, 0.1f, 0.8f, 0.8f, 0.8f, 0.1f, 0.4f, 0.7f, 0.8f},
    {0.9f, 0.5f, 0.9f, 0.6f, 0.6f, 0.6f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.1f, 1.5f, 0.8f, 0.3f},
    {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.85f, 0.85f, 0.1f, 0.8f, 0.8f, 0.8f, 0.8f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.1f, 0.2f, 0.8f, 0.8f},
    {0.2f, 0.2f, 0.2f, 0.8f, 0.8f, 0.8f, 0.7f, 0.7f, 0.8f, 0.8f, 0.8f, 0.8f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.8f, 0.8f, 0.2f},
    {0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.9f, 0.9f, 0.8f, 0.8f, 0.8f, 0.8f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.4f, 0.8f, 0.7f},
    // -20 <= x < 15
    {0.9f, 0.9f, 0.9f, 0.8f, 0.9f, 0.8f, 0.8f, 0.8f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.8f, 0.8f, 0.1f, 0.1f, 1.0f, 0.8f, 0.5f},
    {E,    0.9f, F,    0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.5f, 0.8f, 0.5f},
    {0.9f, 0.8f, 0.9f, 0.8f, 0.1f, 0.8f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.9f, 0.9f, 0.1f, 0.1f, 1.5f, 0.8f, 0.2f},
    {0.8f, 0.9f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.9f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.8f, 0.8f, 0.8f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.6f, 0.8f, 0.6f},
    {0.1f, 0.1f, 0.1f, 0.8f, 0.8f, 0.8f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.4f, 0.7f, 0.8f},
    {0.8f, 0.8f, 0.8f, 0.9f, 0.9f, 0.9f, 0.8f, 0.8f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.8f, 0.8f, 0.4f},
    {0.1f, 0.1f, 0.1f, 0.1f, 0.9f, 0.1f, 0.9f, 0.9f, 0.8f, 0.8f, 0.8f, 0.8f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.3f, 0.8f, 0.8f},
    {0.1f, 0.1f, 0.1f, 0.9f, 0.1f, 0.9f, 0.9f, 0.9f, 0.8f, 0.8f, 0.8f, 0.8f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.15f, 0.7f, 0.8f},
    {0.1f, 0.1f, 0.1f, 0.1f, 0.9f, 0.1f, 0.9f, 0.9f, 0.8f, 0.8f, 0.8f, 0.8f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.1f, 0.9f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.3f, 0.8f, 0.7f},
    // x >= 15
    {0.8f, 0.8f, 0.8f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.7f, 0.7f, 0.7f, 0.1f, 0.1f, 0.8f, 0.8f, 0.1f, 0.1f, 0.6f, 0.8f, 0.3f},
    {0.1f, 0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.8f, 0.8f, 0.8f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.4f, 0.8f, 0.4f},
    {0.8f, 0.8f, 0.8f, 0.9f, 0.9f, 0.9f, 0.8f, 0.8f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.8f, 0.8f, 0.1f, 0.1f, 0.7f, 0.8f, 0.4f},
    {0.1f, 0.1f, 0.1f, 0.8f, 0.1f, 0.8f, 0.9f, 0.9f, 0.8f, 0.8f, 0.8f, 0.8f, 0.5f, 0.5f,
     0.1f, 0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.5f, 0.3f, 0.8f, 0.8f},
    {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.9f, 0.9f, 0.8f, 0.8f, 0.8f, 0.8f, 0.6f, 0.6f,
     0.1f, 0.1f, 0.9f, G,    H,    0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.7f, 0.1f, 0.7f, 0.8f},
    {0.1f, 0.1f, 0.1f, 0.8f, 0.1f, 0.8f, 0.9f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.4f, 0.8f, 0.8f},
    {0.1f, 0.1f, 0.1f, 0.1f, 0.9f, 0.1f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 1.8f, 1.8f,
     0.8f, 0.8f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.9f, 0.1f, 0.7f, 0.8f},
    {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.9f, 9.0f, 9.0f,
     0.9f, 0.9f, 0.5f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.9f, 0.05f, 0.7f, 0.8f},
    {0.1f, 0.1f, 0.1f, 0.1f, 0.9f, 0.1f, 0.9f, 0.9f, 0.8f, 0.8f, 0.8f, 0.8f, 1.0f, 1.0f,
     0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.2f, 0.1f, 0.8f, 0.8f},
};

// The value of a position-dependent table entry for my position.
float letter_value(float code, TPoint me) {
  // The negative codes A..H cannot collide with real weights, because every real weight in the
  // table is positive. Example: at (45, 10) A gives 20 and B gives 2, while at (45, 0) C gives 25.
  const bool near_goal = me.x > 40;
  if (code == A) return near_goal && me.y > 8 ? 20 : 2;
  if (code == B) return near_goal && me.y < -8 ? 20 : 2;
  if (code == C) return near_goal && std::fabs(me.y) < 12 ? 25 : 2;
  if (code == D) return me.x < -15 ? 0.8f : 0.1f;
  if (code == E || code == G) return me.y > 0 ? 0.1f : 0.9f;
  if (code == F || code == H) return me.y > 0 ? 0.9f : 0.1f;
  // Any value that is not one of the codes passes through unchanged.
  return code;
}

// The player record of a slot, or nullptr for an index outside the tracked
// slots.
const TPlayer* slot(const TPlayer* group, int i) { return i >= 1 && i < 22 ? &group[i] : nullptr; }

}  // namespace

TNeck_Manager::TNeck_Manager() {
  // Index 0 is filled but list_points reads only entries 1..25; entry 25, (52.5, 0), is the target
  // list_points overrides near the opponents' goal.
  static const float points[26][2] = {
      {0, 0},         {-30, -25}, {-15, 0},   {-30, 25},     {0, -30},     {0, 0},      {0, 30},
      {15, -10},      {15, 10},   {40, -26},  {32, -16},     {32, 16},     {40, 26},    {52.5f, -7.01f},
      {52.5f, 7.01f}, {52.5f, -30}, {52.5f, 30}, {20, 0},    {20, -26},    {20, 26},    {-42, -24},
      {-42, 24},      {-33, -16}, {-33, 16},  {-42, 0},      {52.5f, 0}};
  for (int i = 0; i < 26; ++i) scan_points[i] = TPoint(points[i][0], points[i][1]);
  circle_points[0] = TPoint(0, 0);
  for (int k = 1; k < 74; ++k) {
    // k = 1 gives -180 degrees, k = 37 gives 0 and k = 73 gives 180, which is the same spot as k =
    // 1. list_points reads only 1..72, so each of those points is distinct.
    double a = (-180.0 + 5.0 * (k - 1)) * M_PI / 180.0;
    circle_points[k] = TPoint(static_cast<float>(12.0 * std::cos(a)), static_cast<float>(12.0 * std::sin(a)));
  }
}

int TNeck_Manager::ring_slot(int t) {
  // The C++ remainder keeps the sign of t, so t = -3 gives -3, which is shifted to slot 29.
  int r = t % NECK_VIEW_RING_SIZE;
  return r < 0 ? r + NECK_VIEW_RING_SIZE : r;
}

int TNeck_Manager::cache_slot(float dir) {
  // Rounds to the nearest 5 degrees before indexing. Example: 12 becomes 10 and lands in slot 37,
  // while -175 lands in slot 0.
  float d = get_normal_angle_deg(std::rint(dir / 5) * 5);
  // Folding -180 onto 180 sends both ends to slot 71, so the index stays within 0..71.
  if (d <= -180) d = 180;
  int i = static_cast<int>(d / 5 + 35);
  return std::min(NECK_CACHE_SIZE - 1, std::max(0, i));
}

void TNeck_Manager::apply_cycle_change() {
  // Both rings are stamped with the same see_time; readers accept a slot only when both stamps
  // equal the cycle they ask for, which rejects entries left from 32 cycles earlier.
  if (!core->map->new_sight()) return;
  const TPlayer& me = *core->map->me;
  int slot = ring_slot(me.see_time);
  view_dirs[slot].dir = me.head_theta;
  view_dirs[slot].cycle = me.see_time;
  view_widths[slot].width = static_cast<float>(core->inf.sense.view_width);
  view_widths[slot].cycle = me.see_time;
}

// ---------------------------------------------------------------------------
// Freshness

float TNeck_Manager::direction_freshness(float m) const {
  const int now = core->local_cycle;
  float f = 1;
  // Walks back from now and stops at the newest sight whose half-width covers m, so the factor
  // applied is 0.9 per cycle of age. A sight at now-2 yields 0.81.
  for (int t = now; t > now - kFreshCycles; --t) {
    const int s = ring_slot(t);
    // t >= 0 skips cycles before the game's start, whose slots ring_slot would wrap onto live
    // entries.
    if (t >= 0 && view_dirs[s].cycle == t && view_widths[s].cycle == t &&
        std::fabs(get_normal_angle_deg(view_dirs[s].dir - m)) < view_widths[s].width / 2)
      return f;
    f *= kCycleFactor;
  }
  return f;
}

int TNeck_Manager::collect_edges(float d, float width) {
  const float half = width / 2;
  int n = 0;
  // The sector's own edges bound the list. Consecutive sorted edges then enclose parts that each
  // lie wholly inside or wholly outside every past sight.
  edge_angles[n++] = half;
  edge_angles[n++] = -half;
  const int now = core->local_cycle;
  for (int t = now - kEdgeCycles; t <= now; ++t) {
    const int s = ring_slot(t);
    if (t < 0 || view_dirs[s].cycle != t || view_widths[s].cycle != t) continue;
    const float dir = view_dirs[s].dir;
    const float w = view_widths[s].width / 2;
    for (float edge : {dir + w, dir - w}) {
      float e = get_normal_angle_deg(get_normal_angle_deg(edge) - d);
      // Only edges strictly inside the sector split it. Example: for a sector centred on 0 with
      // width 60, a sight at 10 with width 45 has edges 32.5 (dropped) and -12.5 (kept), giving
      // the list 30, -12.5, -30.
      if (std::fabs(e) < half) edge_angles[n++] = e;
    }
  }
  std::sort(edge_angles, edge_angles + n, [](float a, float b) { return a > b; });
  return n;
}

float TNeck_Manager::sector_freshness(float d, float width, bool least) {
  // A sector of no width is its centre direction.
  if (width <= 0) return direction_freshness(d);
  const int n = collect_edges(d, width);
  float sum = 0;
  float smallest = 1;
  // Each part is judged by the freshness at its midpoint, weighted by its width. In the example,
  // the parts are 42.5 and 17.5 degrees wide, centred on 8.75 and -21.25.
  for (int i = 0; i + 1 < n; ++i) {
    const float a = edge_angles[i];
    const float b = edge_angles[i + 1];
    // Two sights sharing an edge make a part of no width: nothing to see.
    if (!(a > b)) continue;
    // The midpoint is relative to d, so d is added back to obtain the global direction that
    // direction_freshness expects.
    const float f = direction_freshness(get_normal_angle_deg((a + b) / 2 + d));
    sum += f * (a - b);
    smallest = std::min(smallest, f);
  }
  // The mean divides by the full width, because the parts tile the sector exactly. The minimum
  // starts at 1, the highest freshness possible.
  return least ? smallest : sum / width;
}

namespace {

// The width a freshness question is answered for: 0 for none or a width
// that is not a number, at most the full circle.
float sane_width(float width) {
  // A NaN fails the comparison, so it is treated as zero width.
  if (!(width > 0)) return 0;
  return std::min(width, 360.0f);
}

float direction_to(TPoint point) {
  const TPoint me = core->map->me->pos;
  // Measured from my current position rather than the predicted one that rel_angle uses.
  return std::atan2(point.y - me.y, point.x - me.x) * 180 / kPi;
}

}  // namespace

float TNeck_Manager::knowledge(TPoint point, float width) { return knowledge(direction_to(point), width); }

float TNeck_Manager::min_knowledge(TPoint point, float width) { return min_knowledge(direction_to(point), width); }

float TNeck_Manager::cached_freshness(Cache_Entry* cache, float dir, float width, bool least) {
  // Rejected here because cache_slot needs a finite direction.
  if (!std::isfinite(dir)) return 0;
  width = sane_width(width);
  const int i = cache_slot(dir);
  Cache_Entry& entry = cache[i];
  const float now = static_cast<float>(core->local_cycle);
  // A hit needs both the same cycle and the same width. A call with another width in the same slot
  // overwrites the entry, so alternating widths recompute every time.
  if (entry.cycle == now && entry.width == width) return entry.value;
  entry.width = width;
  // The value is computed for the slot's centre, not for dir, so 12 and 11 both get the answer for
  // 10.
  entry.value = sector_freshness(static_cast<float>(i - 35) * 5, width, least);
  entry.cycle = now;
  return entry.value;
}

float TNeck_Manager::knowledge(float dir, float width) { return cached_freshness(knowledge_cache, dir, width, false); }

float TNeck_Manager::min_knowledge(float dir, float width) {
  return cached_freshness(min_knowledge_cache, dir, width, true);
}

float TNeck_Manager::coverage(float a, float b) {
  // An edge at or beyond the target means it is fully seen.
  if (a >= 0) return 1;
  if (!(b > 0)) return 0;
  // Example: a = -5, b = 20 gives 0.75. seen in score_candidates calls this only with a > -b, so
  // the result stays above 0.
  float c = a / b + 1;
  return c >= 1 ? 0 : c;
}

// ---------------------------------------------------------------------------
// Per-cycle choice

void TNeck_Manager::manage_neck() {
  // On server cycles that are multiples of 3000 the full choice runs even without a known ball.
  if (!core->map->ball.know_pos() && core->server_cycle % 3000 != 0) {
    // Look for the ball: the body scans the field sight by sight, the head
    // straight ahead.
    core->turn_to_scan_field();
    // Turning by minus the current head angle brings the head back in line with the body.
    core->turn_neck(get_normal_angle_deg(-core->my_head_angle()), true);
    return;
  }
  management();
}

float TNeck_Manager::rel_angle(TPoint p) const {
  // Depends on predicted_me and predicted_body, which management sets before any caller runs.
  return get_normal_angle_deg(direction_deg(p - predicted_me) - predicted_body);
}

TNeck_Manager::Weights TNeck_Manager::point_weights(bool with_ball, float ball_x, int task, int race, TPoint me) {
  // Example: a ball at x = -20 falls in band 1, and x = 15 falls in band 2.
  const int band = ball_x < -20 ? 0 : ball_x < 15 ? 1 : 2;
  task = std::min(2, std::max(0, task));
  race = std::min(2, std::max(0, race));
  // Rows 0..2 hold the with-ball cases. Without the ball, band 2, task 1 and race 0 select row 3 +
  // 18 + 3 + 0 = 24, and the 27 rows without the ball end at row 29.
  const float* row = with_ball ? kWeights[band] : kWeights[3 + band * 9 + task * 3 + race];
  Weights w;
  w.point[0] = 0;
  for (int i = 1; i <= 25; ++i) w.point[i] = letter_value(row[i - 1], me);
  // Entries 25..27 are the teammate weights for defence, midfield and attack.
  w.def = row[25];
  w.mid = row[26];
  w.off = row[27];
  return w;
}

void TNeck_Manager::management() {
  TWorld_Model* map = core->map;
  const TPlayer& me = *map->me;
  const TBall& ball = map->ball;
  const int my_unum = core->inf.uniform;

  // 1. Situation.
  have_ball = core->ball_is_kickable();
  // A kickable ball widens the fall-off used for teammates, so a pass target only partly in view
  // still counts.
  player_width = have_ball ? 70 : 22;
  map->fastest_player_to_ball(&fastest_player, &is_teammate);
  cycles_to_player = is_teammate ? map->teammate_best_point_to_ball(fastest_player, 30).cycles
                                 : map->opponent_best_point_to_ball(fastest_player, 30).cycles;
  fastest_mate = map->fastest_teammate_to_ball();
  cyc1 = map->teammate_best_point_to_ball(fastest_mate, 30).cycles;
  fastest_opp = map->fastest_opponent_to_ball();
  // A fastest opponent of 0 means none was found, so their race time is set far beyond any real
  // value.
  cyc2 = fastest_opp == 0 ? 1000 : map->opponent_best_point_to_ball(fastest_opp, 30).cycles;
  // Example: cyc1 4 and cyc2 5 is uncertain. cyc1 1 and cyc2 3 is not, since neither side needs
  // the other condition.
  uncertain = std::fabs(cyc1 - cyc2) < 3 && (cyc1 > 1 || cyc2 <= 1);
  offensive = cyc1 <= cyc2;
  // Forces a fresh look every tenth local cycle, on clock multiples of 3000, or when the ball is
  // forgotten; weigh_ball may clear it again.
  search_mode = core->local_cycle % 10 == 1 || core->server_cycle % 3000 == 0 || ball.forgot;
  core->rlog(76, "search_mode", search_mode);
  with_ball = have_ball || map->ball_will_be_kickable(1, 0, 0.08f) || (fastest_mate == my_unum && cyc1 == 1);
  core->rlog(76, "with_ball", with_ball);
  predicted_me = map->my_predicted_position_with_queued_actions();
  predicted_body = map->my_predicted_body_angle_with_queued_actions();
  const TPoint ball_next = map->ball_predicted_position(1);
  ball_rel = rel_angle(ball_next);
  gap = distance(ball_next, map->my_predicted_position(1, 0, 0));

  // 2. View mode; 3. its width in the world model's history.
  choose_view_mode();
  map->viewwidth.set(core->local_cycle, static_cast<float>(core->inf.sense.view_width));

  // 4. Ball; 5. widths.
  weigh_ball();
  // The fall-off widths for points and opponents grow with the current view width.
  if (core->inf.sense.view_width > 50) {
    point_width = 30;
    op_width = 20;
  } else {
    point_width = 20;
    op_width = 18;
  }

  // 6 - 9. Teammates, opponents, points.
  const int race = uncertain ? 0 : offensive ? 1 : 2;
  const Weights w = point_weights(with_ball, ball.pos.x, core->formation.general_task(my_unum), race, me.pos);
  def_priority = w.def;
  mid_priority = w.mid;
  off_priority = w.off;
  // Teammates need def, mid and off from the row just chosen. Opponents must come before points,
  // because list_points reads goalie_look.
  weigh_teammates();
  weigh_opponents();
  list_points(w);

  // 10 - 12.
  score_candidates();
  int best = 0;
  // Strict > keeps the lowest index on ties.
  for (int k = 1; k < NECK_CANDIDATES; ++k)
    if (scores[k] > scores[best]) best = k;
  // Example: best = 20 faces 30 degrees from the body. With the head at 10, the queued turn is 20.
  const float dir = static_cast<float>(-90 + kStep * best);
  core->turn_neck(get_normal_angle_deg(dir - core->my_head_angle()), true);
}

void TNeck_Manager::choose_view_mode() {
  // Cleared on every call; only the CV 2 branch sets it again.
  core->narrow_view_on_see = false;
  const int now = core->local_cycle;
  const int n = core->next_sight_time();
  const int width = core->inf.sense.view_width;
  const int quality = core->inf.sense.view_quality;
  // iv estimates the interval between sights as send_step scaled by width and quality. With
  // send_step 150, a wide high-quality view gives 300 against a half of 77.
  const float w = width == NARROW ? 0.5f : width == WIDE ? 2.0f : 1.0f;
  const float q = quality == LOW ? 0.5f : 1.0f;
  const int iv = static_cast<int>(std::rint(core->send_step * w * q));
  const int half = core->send_step / 2 + 2;
  const bool me_fastest = is_teammate && fastest_player == core->inf.uniform;

  auto set = [](const char* label, V_Width width, V_Quality quality) {
    core->rlog(76, label);
    core->change_view(width, quality, true);
  };
  // A sight is due next cycle, the interval is long and the quality is already high, so the
  // current mode is kept.
  if (n == now + 1 && iv > half && quality == HIGH) {
    core->rlog(76, "CV 1");
  } else if (n == now && iv <= half) {
    core->narrow_view_on_see = true;
    set("CV 2", NORMAL, HIGH);
  } else if (std::fabs(ball_rel) > 133 && gap > 2.7f) {
    set("CV 3", WIDE, HIGH);
  } else if (std::fabs(ball_rel) > 112 && gap > 2.7f) {
    set("CV 4", NORMAL, HIGH);
  } else if (me_fastest && cyc1 > 1) {
    const int m = core->next_sight_time(2 * core->send_step) - now;
    if (std::fabs(cyc1 - cyc2) <= 2 || cyc1 == 2)
      set("CV 7", NARROW, HIGH);
    else if (m < cyc1 - 1 && cyc1 <= 5)
      set("CV 5", WIDE, HIGH);
    else
      set("CV 6", NORMAL, HIGH);
  } else if (cycles_to_player > 3.5f) {
    set("CV 8", NORMAL, HIGH);
  } else if (gap > 2.7f) {
    set("CV 9", NARROW, HIGH);
  } else {
    set("CV 10", NARROW, HIGH);
  }
}

void TNeck_Manager::weigh_ball() {
  TWorld_Model* map = core->map;
  const TBall& ball = map->ball;
  // Each branch scales 1 - min(pc, cap). The cap keeps some priority even for a certain ball: with
  // pc = 1, the last branch gives 25 × 0.01 = 0.25.
  const float pc = ball.pos_chance;
  const bool me_fastest = is_teammate && fastest_player == core->inf.uniform;
  ball_width = 16;
  skip_circle = false;
  // A goalie with an opponent within 3 cycles of the ball uses a narrow 10-degree fall-off.
  if (core->is_goalie == 1 && cyc2 <= 3) {
    ball_priority = 100 * (1 - std::min(pc, 0.9f));
    ball_width = 10;
  } else if (ball.forgot) {
    ball_priority = 1e6f * (1 - std::min(pc, 0.95f));
    ball_width = 45;
  } else if (me_fastest && cyc1 == 1) {
    ball_priority = 1e6f * (1 - std::min(pc, 0.95f));
  } else if (distance(map->me->pos, ball.pos) < 2.5f) {
    ball_priority = 0.1f * (1 - std::min(pc, 0.9999f));
  } else if (cycles_to_player <= 1) {
    // Someone reaches the ball within a cycle, so search_mode is cleared and the 72 circle points
    // are skipped. weigh_teammates, weigh_opponents and list_points see these changes because they
    // run later.
    search_mode = false;
    skip_circle = true;
    if (map->fastest_not_at_ball) {
      ball_priority = 100 * (1 - std::min(pc, 0.98f));
    } else {
      // Whether the ball will be at the feet of the player about to reach it.
      const TPlayer* p = cyc1 == 0 ? slot(map->teammates, fastest_mate) : slot(map->opponents, fastest_opp);
      const bool apart =
          p == nullptr || distance(map->ball_predicted_position(1), p->pos) > core->kickable_area;
      // Apart caps the chance at 0.9, giving at least 10. At the feet it caps at 0.98, giving at
      // least 2.
      ball_priority = 100 * (1 - std::min(pc, apart ? 0.9f : 0.98f));
    }
  } else if (cycles_to_player < 3) {
    ball_priority = 50 * (1 - std::min(pc, 0.99f));
  } else {
    ball_priority = 25 * (1 - std::min(pc, 0.99f));
  }
}

void TNeck_Manager::weigh_teammates() {
  TWorld_Model* map = core->map;
  const TPoint me = map->me->pos;
  const int my_unum = core->inf.uniform;
  // Every slot is cleared so that skipped players, including me and the goalie, score nothing.
  for (int i = 0; i < 12; ++i) {
    player_priority[i] = 0;
    player_ang[i] = 0;
  }
  // The goalie, number 1, is never weighed.
  for (int i = 2; i <= 11; ++i) {
    if (i == my_unum) continue;
    const TPlayer& mate = map->teammates[i];
    const int task = core->formation.general_task(i);
    float base = task == 0 ? def_priority : task == 1 ? mid_priority : off_priority;
    // While we attack with the ball, teammates ahead of me or beyond x = 30 count double.
    if (with_ball && offensive && (mate.pos.x > me.x || mate.pos.x > 30)) base *= 2;
    player_ang[i] = rel_angle(mate.pos);
    const float chance = mate.pos_chance;
    // The angle is stored first, but priority stays 0 for a chance at or below 0.4 or in search
    // mode.
    if (chance <= 0.4f || search_mode) continue;
    // Example: chance 0.45 and base 0.8 give 16, then a priority of (1 - 0.45) × 16 = 8.8.
    if (chance < 0.5f)
      base *= 20;
    else if (chance < 0.6f)
      base *= 5;
    const float cap = with_ball && me.x > 5 && mate.pos.x > me.x - 5 ? 0.97f : 0.999f;
    player_priority[i] = (1 - std::min(chance, cap)) * base;
  }
}

void TNeck_Manager::weigh_opponents() {
  TWorld_Model* map = core->map;
  const TPoint me = map->me->pos;
  const bool me_fastest = is_teammate && fastest_player == core->inf.uniform;
  // Aims at the opponents' goal while we win the race, otherwise at our own.
  const TPoint goal = offensive ? TPoint(52.5f, 0) : TPoint(-52.5f, 0);
  const float a_goal = std::atan2(goal.y - me.y, goal.x - me.x);
  goalie_look = false;
  for (int i = 0; i < 12; ++i) {
    op_player_priority[i] = 0;
    op_player_ang[i] = 0;
  }
  for (int i = 1; i <= 11; ++i) {
    const TPlayer& opp = map->opponents[i];
    float base = kOpPriority;
    if (have_ball) {
      const float d = distance(opp.pos, me);
      if (d < 2.6f)
        base *= 0.6f;
      else if (d < 8)
        base *= 1.5f;
      else if (d > 25)
        base *= 0.1f;
    }
    // Opponents toward the goal that matters count up to three times, those
    // on the far side of me once.
    const float a_opp = std::atan2(opp.pos.y - me.y, opp.pos.x - me.x);
    // The factor is 3 for an opponent straight toward that goal, 2 at 90 degrees and 1 directly
    // opposite.
    base *= 3 - std::fabs(get_normal_angle_rad(a_opp - a_goal)) / (kPi / 2);
    op_player_ang[i] = rel_angle(opp.pos);
    const float chance = opp.pos_chance;
    if (chance <= 0.4f || search_mode) continue;
    if (chance < 0.5f)
      base *= 40;
    else if (chance < 0.6f)
      base *= 20;
    if (opp.pos.x > map->offside_line - 3 && me.x > map->offside_line - 3 && !me_fastest) base *= 50;
    if (with_ball && me.x > 33 && std::fabs(me.y) < 18 && opp.goalie) {
      if (!have_ball) {
        // A fixed huge priority that ignores the chance; continue skips the general formula below.
        op_player_priority[i] = 100000;
        core->rlog(76, "LOOK at goalie!!");
        goalie_look = true;
      } else {
        base *= 100;
        op_player_priority[i] = (1 - std::min(chance, 0.98f)) * base;
      }
      continue;
    }
    op_player_priority[i] = (1 - std::min(chance, 0.999f)) * base;
  }
}

void TNeck_Manager::list_points(const Weights& w) {
  TWorld_Model* map = core->map;
  const TPoint me = map->me->pos;
  const TPoint ball = map->ball.pos;
  n_points = 0;
  auto add = [this](TPoint p, float weight) {
    point_ang[n_points] = rel_angle(p);
    point_priority[n_points] = weight;
    ++n_points;
  };
  const bool goal_centre = with_ball && !have_ball && me.x > 33 && std::fabs(me.y) < 18 && !goalie_look;
  for (int i = 1; i <= 25; ++i) {
    // Points whose resolved weight is not positive are not listed at all. They also do not advance
    // n_points.
    if (!(w.point[i] > 0)) continue;
    float weight = (1 - knowledge(scan_points[i], point_width)) * w.point[i];
    // Near the opponents' goal, about to have the ball, with no goalie to
    // look at: the centre of their goal.
    if (goal_centre && n_points == 24) weight = 10000;
    add(scan_points[i], weight);
  }
  auto beside = [&](TPoint p) {
    float weight = (1 - knowledge(p, point_width)) * 0.9f;
    if (!with_ball) {
      // d is how far the predicted offside line lies ahead of me. Within 0.02 the weight becomes
      // 0.05 × 10 = 0.5 whatever the knowledge.
      const float d = map->predicted_offside_line - me.x;
      if (d < 2.5f) {
        if (d < 0.02f) weight = 0.05f;
        weight *= 10;
      }
    }
    add(p, weight);
  };
  // A ball at y = 15 gets points at y = 25 and y = 5. A ball at y = 25 gets only the one at y =
  // 15.
  if (ball.y < 20) beside(TPoint(ball.x, ball.y + 10));
  if (ball.y > -20) beside(TPoint(ball.x, ball.y - 10));
  if (skip_circle) return;
  // Together with the 25 field points and 2 beside the ball, this lists at most 99 points, within
  // NECK_MAX_POINTS.
  for (int k = 1; k <= 72; ++k) {
    const TPoint p = me + circle_points[k];
    const float kn = knowledge(p, 10);
    float weight = 0;
    if (kn < 0.6f) {
      // Unseen ground ahead of me matters more while we win the race.
      const bool ahead = p.x > me.x - 2;
      // Example: knowledge 0.3 ahead of me while a teammate is fastest gives 0.7 × 20 = 14. Points
      // known at 0.6 or better are still listed, with weight 0.
      weight = (1 - kn) * (ahead && kn < 0.48f && map->fastest_is_teammate ? 20 : 2);
    }
    add(p, weight);
  }
}

void TNeck_Manager::score_candidates() {
  const float vw = static_cast<float>(core->inf.sense.view_width);
  // How much of a target of fall-off width wk at direction a a head
  // direction i sees; 0 outside the outer window.
  auto seen = [vw](float i, float a, float wk) {
    const float off = std::fabs(i - a);
    // Example: a view width of 60 and wk 16 give a window of 38. An offset of 30 gives a = 22 - 30
    // = -8 and coverage 0.5.
    if (!(off < (vw + wk) / 2)) return 0.0f;
    return coverage((vw - wk) / 2 - off, wk);
  };
  // Any goalie, not only is_goalie == 1, insists on the ball while its chance is below 1 or an
  // opponent is under 4 cycles away.
  const bool goalie_needs_ball =
      core->is_goalie != 0 && (core->map->ball.pos_chance < 1 || cyc2 < 4);
  for (int k = 0; k < NECK_CANDIDATES; ++k) {
    const float i = static_cast<float>(-90 + kStep * k);
    float score = 0;
    const float xb = seen(i, ball_rel, ball_width);
    // The ball counts only when more than 0.55 of it is seen, and players only above 0.2. Points
    // count at any share.
    if (xb > 0.55f) score += xb * ball_priority;
    for (int p = 1; p <= 11; ++p) {
      const float xt = seen(i, player_ang[p], player_width);
      if (xt > 0.2f) score += xt * player_priority[p];
      const float xo = seen(i, op_player_ang[p], op_width);
      if (xo > 0.2f) score += xo * op_player_priority[p];
    }
    for (int p = 0; p < n_points; ++p) score += seen(i, point_ang[p], point_width) * point_priority[p];
    // For such a goalie, any direction that sees less than 0.52 of the ball scores 0.
    if (goalie_needs_ball && xb < 0.52f) score = 0;
    scores[k] = score;
  }
}
