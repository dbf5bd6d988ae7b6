#include "skills/shield.h"

#include <algorithm>
#include <cmath>

#include "frame/core.h"
#include "frame/utils.h"

namespace {

// The ball on my side, 0.785 m from my next position with the defaults.
float pulled_in_dist() {
  return core->player_size + core->ball_size + core->kickable_margin - 0.3f;
}

// Calls f for each numbered opponent of slots 1..11 and each player of
// unknown team; the bool says whether the record is an unknown player.
template <class F>
void for_each_shield_player(F f) {
  TWorld_Model* map = core->map;
  for (int i = 1; i <= 11; ++i) f(map->opponents[i], false);
  const int n = std::max(0, std::min(map->n_unknowns, 21));
  for (int u = 0; u < n; ++u) f(map->unknowns[u], true);
}

// The kick from b to c along a path that ends at next, when it leaves the
// pitch: shortened to where it crosses the coordinate line at inner. Only a
// path that crosses that line is shortened: a ball already beyond it keeps
// its kick.
void clip_axis(float TPoint::*axis, float bound, float inner, TPoint b, TPoint* kick) {
  const TPoint next = b + *kick;
  const float nb = b.*axis;
  const float nn = next.*axis;
  const bool beyond = bound > 0 ? nn > bound : nn < bound;
  if (!beyond) return;
  if ((nb - inner) * (nn - inner) > 0 || nn == nb) return;
  const float t = (inner - nb) / (nn - nb);
  *kick = (next - b) * t;
}

}  // namespace

float press_dist() { return 4 * core->dash_power_rate * core->maxpower + core->kickable_area; }

int opponents_nearer_than(float d) {
  const TPoint ball = core->map->ball.pos;
  int count = 0;
  for_each_shield_player([&](const TPlayer& p, bool unknown) {
    if ((unknown || p.know_pos()) && distance(p.pos, ball) < d) ++count;
  });
  return count;
}

TPlayer* get_nearest_shield_player_pointer() {
  const TPoint ball = core->map->ball.pos;
  TPlayer* best = nullptr;
  float best_d = 999;
  for_each_shield_player([&](TPlayer& p, bool unknown) {
    if (!unknown && !p.know_pos()) return;
    const float d = distance(p.pos, ball);
    if (d < best_d) {
      best_d = d;
      best = &p;
    }
  });
  return best;
}

TPoint get_nearest_shield_player_pos() {
  const TPlayer* p = get_nearest_shield_player_pointer();
  return p != nullptr ? p->pos : TPoint(0, 0);
}

bool know_nearest_shield_player_angles() {
  const TPlayer* p = get_nearest_shield_player_pointer();
  return p != nullptr && p->theta_known;
}

float get_nearest_shield_player_body_theta() {
  const TPlayer* p = get_nearest_shield_player_pointer();
  return p != nullptr ? p->body_theta : 0.0f;
}

float protect_ball(float* power, float* dir, int n) {
  return protect_ball(power, dir, n, core->map->me->pos, false);
}

float protect_ball(float* power, float* dir, int n, TPoint p, bool use_p) {
  if (opponents_nearer_than(press_dist()) < 2) return protect_one_opponent(power, dir, n, p, use_p);
  return protect_more_opponents(power, dir, n, p, use_p);
}

float protect_one_opponent(float* power, float* dir, int n, TPoint p, bool) {
  const TCore& c = *core;
  const TWorld_Model* map = c.map;
  const TPlayer* o = get_nearest_shield_player_pointer();
  TPoint q(0, 0);
  if (o != nullptr) {
    q = o->pos;
    if (o->vel_chance >= 0.9f) q += o->vel;
    // Where it can be after one full dash along its body.
    if (o->theta_known) q += polar_deg(c.maxpower * c.dash_power_rate, o->body_theta);
  }
  float a;
  if (o != nullptr && distance(q, p) < press_dist()) {
    // Almost straight away from the opponent, within one cycle.
    a = direction_deg(q - p) + 175;
    move_ball_to_abs_dir(a, power, dir, 1, c.kickable_area - 0.29f);
  } else {
    a = direction_deg(map->ball.pos - map->me->pos);
    move_ball_to_abs_dir(a, power, dir, n, pulled_in_dist());
  }
  return a;
}

float protect_more_opponents(float* power, float* dir, int n, TPoint p, bool use_p) {
  const TCore& c = *core;
  const TPoint ref = use_p ? p : c.map->ball.pos;
  const float press = press_dist();
  float result = 0;
  int count = 0;
  bool first = true;
  for_each_shield_player([&](const TPlayer& o, bool) {
    if (!o.know_pos() || !(distance(o.pos, ref) < press)) return;
    const float a = get_normal_angle_deg(direction_deg(o.pos - p) + 180);
    if (first) {
      result = a;
      count = 1;
      first = false;
      return;
    }
    const float m = get_normal_angle_deg((result * count + a) / (count + 1));
    const bool cw = get_normal_angle_deg(result - a) < 0;
    c.rlog(536, "is_between:");
    c.rlog(536, "\tdir", result);
    c.rlog(536, "\tnew_dir", a);
    c.rlog(536, "\tcw", static_cast<int>(cw));
    c.rlog(536, "\ttmp_dir", m);
    if (result != a) {
      result = is_between_2_angles(result, a, cw, m) ? m : m + 180;
      count += 1;
    }
  });
  move_ball_to_abs_dir(result, power, dir, n, c.kickable_area - 0.29f);
  return result;
}

TPoint move_ball_to_abs_dir(float abs_dir, float* power, float* dir, int n, float dist) {
  const TCore& c = *core;
  const TWorld_Model* map = c.map;
  const TBall& ball = map->ball;
  const TPlayer& me = *map->me;
  if (n < 1) n = 1;
  const TPoint b = ball.pos;
  const TPoint bv = ball.vel;
  const TPoint my_next = map->my_predicted_position(1, 0, 0);
  const TPoint target = my_next + polar_deg(dist, abs_dir);
  TPoint kick = (target - b) * (1.0f / static_cast<float>(n)) - bv;
  if (distance(b + kick, my_next) < 0.4f) kick = (target - b) - bv;

  const float x_out = c.pitch_length / 2 + 1.5f * c.ball_size;
  const float x_in = c.pitch_length / 2 - 1.5f * c.ball_size;
  const float y_out = c.pitch_width / 2 + 1.5f * c.ball_size;
  const float y_in = c.pitch_width / 2 - 1.5f * c.ball_size;
  clip_axis(&TPoint::x, x_out, x_in, b, &kick);
  clip_axis(&TPoint::x, -x_out, -x_in, b, &kick);
  clip_axis(&TPoint::y, y_out, y_in, b, &kick);
  clip_axis(&TPoint::y, -y_out, -y_in, b, &kick);

  *dir = get_normal_angle_deg(direction_deg(kick) - me.body_theta);
  const float ball_dir = ball.know_pos() ? get_normal_angle_deg(direction_deg(b - me.pos) - me.body_theta) : 60.0f;
  const float rate = ball.get_kick_rate(distance(me.pos, b), ball_dir);
  const float need = length(kick);
  // A ball out of reach (rate 0) takes the largest kick, as an overlong one does.
  *power = rate > 0 ? std::min(need / rate, c.maxpower) : (need > 0 ? c.maxpower : 0.0f);
  return kick;
}

int TCore::shield(int n) {
  rlog(27, "Calling shield");
  float power = 0;
  float dir = 0;
  protect_ball(&power, &dir, n);
  rlog(27, "Power is", power);
  rlog(27, "Theta is", dir);
  return kick_to(power, dir);
}
