// Read-only questions about the world model: nearest players, distances and
// directions of opponents, the offside lines, the tackle probability and the
// view tests. The fastest-player queries live with the intercept estimates
// they read (intercept.cpp).
#include <cfloat>
#include <cmath>

#include "frame/core.h"
#include "frame/geometry.h"
#include "frame/utils.h"
#include "world/world.h"

namespace {

// Answer of the distance and angle queries for a player we cannot answer for.
constexpr float FAR_AWAY = FLT_MAX;
// Searches for the nearest player start from this distance.
constexpr float SEARCH_START = 210.0f;
constexpr int SLOTS = 22;

int unknown_count(int n_unknowns) {
  if (n_unknowns < 0) return 0;
  return n_unknowns > SLOTS ? SLOTS : n_unknowns;
}

// Index of the player in [first, last] with pos_chance > 0.4 nearest to p;
// the first of equal distances; -1 when none.
int closest_in(const TPlayer* group, int first, int last, TPoint p) {
  int best = -1;
  float best_dist = SEARCH_START;
  for (int i = first; i <= last; ++i) {
    if (group[i].pos_chance <= 0.4f) continue;
    float d = length(group[i].pos - p);
    if (d < best_dist) {
      best_dist = d;
      best = i;
    }
  }
  return best;
}

// The deepest opponent with pos_chance > 0.6 and x > 0 (0 when none), left
// out of the offside line when he stands 37 m or more up the field: he is
// taken to be their goalie.
int presumed_goalie(const TWorld_Model& w) {
  int deepest = 0;
  float deepest_x = 0.0f;
  for (int i = 1; i <= last_slot(w.n_unnumbered_opponents); ++i) {
    const TPlayer& p = w.opponents[i];
    if (p.pos_chance > 0.6f && p.pos.x > deepest_x) {
      deepest_x = p.pos.x;
      deepest = i;
    }
  }
  return deepest_x >= 37.0f ? deepest : 0;
}

}  // namespace

int last_slot(int n_unnumbered) {
  int last = 11 + n_unnumbered;
  if (last > SLOTS - 1) last = SLOTS - 1;
  if (last < 11) last = 11;
  return last;
}

int TWorld_Model::closest_opponent_to(TPoint p) const {
  return closest_in(opponents, 1, 11, p);
}

int TWorld_Model::closest_teammate_to(TPoint p) const {
  return closest_in(teammates, 1, last_slot(n_unnumbered_teammates), p);
}

int TWorld_Model::closest_unknown_to(TPoint p) const {
  return closest_in(unknowns, 0, unknown_count(n_unknowns) - 1, p);
}

float TWorld_Model::opponent_dist(int i) const {
  if (i < 0 || i >= SLOTS || i > 11 + n_unnumbered_opponents) return FAR_AWAY;
  if (opponents[i].pos_chance <= 0.4f) return FAR_AWAY;
  return length(opponents[i].pos - me->pos);
}

float TWorld_Model::opponent_angle_from_body(int i) const {
  if (i < 0 || i >= SLOTS || i > 11 + n_unnumbered_opponents) return FAR_AWAY;
  if (opponents[i].pos_chance <= 0.4f) return FAR_AWAY;
  return get_normal_angle_deg(direction_deg(opponents[i].pos - me->pos) - me->body_theta);
}

float TWorld_Model::unknown_dist(int i) const {
  // The filler record at n_unknowns was never seen: no distance for it.
  if (i < 0 || i >= unknown_count(n_unknowns)) return FAR_AWAY;
  return unknowns[i].dist;
}

float TWorld_Model::unknown_angle_from_body(int i) const {
  // The filler record at n_unknowns counts (the pass estimate's virtual goalie).
  if (i < 0 || i > n_unknowns || i >= SLOTS) return FAR_AWAY;
  if (unknowns[i].pos_chance <= 0.4f) return FAR_AWAY;
  return get_normal_angle_deg(direction_deg(unknowns[i].pos - me->pos) - me->body_theta);
}

int TWorld_Model::farthest_opponent() const {
  int best = 0;
  float best_x = 0.0f;
  for (int i = 1; i <= last_slot(n_unnumbered_opponents); ++i) {
    if (opponents[i].pos_chance > 0.6f && opponents[i].pos.x > best_x) {
      best_x = opponents[i].pos.x;
      best = i;
    }
  }
  return best;
}

float TWorld_Model::calc_offside() const {
  int goalie = presumed_goalie(*this);
  float line = ball.pos.x > 0.0f ? ball.pos.x : 0.0f;
  for (int i = 1; i <= last_slot(n_unnumbered_opponents); ++i) {
    if (i == goalie) continue;
    if (opponents[i].pos_chance > 0.7f && opponents[i].pos.x > line) line = opponents[i].pos.x;
  }
  for (int i = 0; i < unknown_count(n_unknowns); ++i) {
    if (unknowns[i].pos_chance > 0.7f && unknowns[i].pos.x > line) line = unknowns[i].pos.x;
  }
  return line - 0.1f;
}

float TWorld_Model::calc_predicted_offside() const {
  int goalie = presumed_goalie(*this);
  float line = ball.pos.x > 0.0f ? ball.pos.x : 0.0f;
  for (int i = 1; i <= last_slot(n_unnumbered_opponents); ++i) {
    if (i == goalie) continue;
    float x = opponents[i].pos.x + opponents[i].vel.x;
    if (opponents[i].pos_chance > 0.7f && x > line) line = x;
  }
  return line - 0.1f;
}

namespace {

// Tackle success for a ball at r from me in my body frame (x ahead, y to the
// side). The distance behind counts as a magnitude, so the answer stays in
// 0..1 whatever the exponent.
float tackle_probability(TPoint r) {
  const float ahead = core->tackle_dist;
  const float behind = core->tackle_back_dist;
  const float width = core->tackle_width;
  if (r.x > ahead || r.x < -behind || std::fabs(r.y) > width) return 0.0f;
  float reach = r.x > 0.0f ? ahead : behind;
  float p = 1.0f - (std::pow(std::fabs(r.x) / reach, core->tackle_exponent) +
                    std::pow(std::fabs(r.y) / width, core->tackle_exponent));
  if (!(p > 0.0f)) return 0.0f;  // also NaN from a zero reach or width
  return p > 1.0f ? 1.0f : p;
}

}  // namespace

float TWorld_Model::get_tackle_probability() const {
  return tackle_probability(rotate_deg(ball.pos - me->pos, -me->body_theta));
}

float TWorld_Model::get_tackle_probability(TPoint p) {
  return tackle_probability(rotate_deg(p - my_predicted_position(1, 0, 0), -me->body_theta));
}

bool TWorld_Model::can_see_ball_with_neck() const {
  float a = ball.know_pos() ? ball.body_rel_dir : 60.0f;
  return a >= core->minneckang && a <= core->maxneckang;
}

namespace {

bool in_sight(const TPlayer& me, TPoint p, float margin, float near) {
  float rel = get_normal_angle_deg(direction_deg(p - me.pos) - me.body_theta);
  float h = std::fabs(rel - me.neck_theta) - std::fabs(core->my_view_width()) / 2.0f;
  return h <= margin || length(p - me.pos) < near;
}

}  // namespace

bool TWorld_Model::must_be_in_sight(TPoint p) const {
  return in_sight(*me, p, 0.0f, core->visible_distance);
}

bool TWorld_Model::must_be_in_sight_with_no_care(TPoint p) const {
  return in_sight(*me, p, -11.0f, core->visible_distance - 0.1f);
}
