// The older interception search: a cycle-stepping race between a player and
// the ball, with an exact one- and two-cycle search round my own body first.
// Only the blocking behaviour uses it; the live estimates are the cached
// ones of intercept.cpp.

#include <algorithm>
#include <cmath>

#include "frame/core.h"
#include "frame/utils.h"
#include "world/world.h"

namespace {

const float kDegToRad = 3.14159265358979323846f / 180.0f;
// The search never looks further ahead than this, whatever it is asked.
const int kMaxSearchCycles = 200;

float clamp_power(float p) {
  if (!(p == p)) return 0;
  return std::max(core->minpower, std::min(core->maxpower, p));
}

Ball_Intercept_Info unreachable() {
  Ball_Intercept_Info info;
  info.time = core->local_cycle;
  info.cycles = 1000;
  info.found = false;
  info.kind = 0;
  return info;
}

// The ball's position after n cycles from b with velocity w (the server's
// order: it moves, then its velocity decays); it stops once it is beyond
// half the field's length or width from the centre.
TPoint ball_after(TPoint b, TPoint w, int n) {
  for (int i = 0; i < n; i++) {
    if (std::fabs(b.x) > core->pitch_length / 2 || std::fabs(b.y) > core->pitch_width / 2) break;
    b += w;
    w *= core->ball_decay;
  }
  return b;
}

}  // namespace

Ball_Intercept_Info TWorld_Model::close_ball_interception(float power) {
  (void)power;
  Ball_Intercept_Info info = unreachable();
  if (me == nullptr || !ball.know_pos()) return info;
  const TPoint p1 = my_predicted_position(1, 0, 0);
  const TPoint b1 = ball_predicted_position(1);
  const float body = me->body_theta;
  TLine body_line;
  body_line.line_from_point_to_angle(p1, body * kDegToRad);
  const TPoint ahead = polar_deg(1, body);

  // One cycle: a dash along the body that ends the cycle at a distance of
  // the bodies plus radius from the ball.
  const int steps = static_cast<int>(std::floor((core->kickable_margin - core->collision_buffer) / 0.07f + 1e-4f));
  for (int k = 0; k <= steps; k++) {
    const float radius = core->collision_buffer + 0.07f * k;
    TPoint s1, s2;
    const int roots =
        line_circle_intersect(body_line, core->player_size + core->ball_size + radius, b1, &s1, &s2);
    if (roots == 0) continue;
    TPoint s = s1;
    if (roots == 2) {
      // The intersection in front of the body.
      const float f1 = (s1 - p1).x * ahead.x + (s1 - p1).y * ahead.y;
      const float f2 = (s2 - p1).x * ahead.x + (s2 - p1).y * ahead.y;
      s = f2 > f1 ? s2 : s1;
    }
    const float along = (s - p1).x * ahead.x + (s - p1).y * ahead.y;
    const float dash = clamp_power(along / core->dash_power_rate);
    const TPoint reached = my_predicted_position_with_turn(0, 1, dash, false, 0);
    if (distance(reached, b1) < core->kickable_area) {
      info.cycles = 1;
      info.kind = 3;
      info.found = true;
      info.close_ball = true;
      info.mode = 0;
      info.dash_power = dash;
      info.turn_angle = 360;
      info.point = b1;
      return info;
    }
  }

  // Two cycles: dash twice, or turn toward the ball first and dash once.
  const TPoint b2 = ball_predicted_position(2);
  const float dir = direction_deg(b2 - me->pos);
  const float turn = get_normal_angle_deg(dir - body);
  const bool turn_first = std::fabs(turn) > core->go_to_point_ignore_angle;
  const TPoint reached = my_predicted_position_with_turn(turn, 2, core->maxpower, turn_first, 0);
  if (distance(reached, b2) < core->kickable_area) {
    info.cycles = 2;
    info.kind = 4;
    info.found = true;
    info.close_ball = true;
    info.mode = 0;
    info.dash_power = core->maxpower;
    info.turn_angle = turn_first ? dir : 360;
    info.point = b2;
  }
  return info;
}

Ball_Intercept_Info TWorld_Model::calc_player_best_point_to_ball(float power, int max_cycles, TPoint b, TPoint w,
                                                                 TPoint pos, TPoint vel, float body, bool body_known,
                                                                 bool for_me) {
  (void)body_known;
  Ball_Intercept_Info info = unreachable();
  if (for_me && me == nullptr) return info;
  if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(w.x) || !std::isfinite(w.y) ||
      !std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(vel.x) || !std::isfinite(vel.y))
    return info;
  if (distance(pos, b) < core->kickable_area) {
    info.cycles = 0;
    info.kind = 2;
    info.found = true;
    info.point = pos;
    info.mode = 0;
    info.dash_power = 0;
    return info;
  }
  // Round my own body the exact search of the world's ball comes first.
  if (for_me && b == ball.pos && w == ball.vel) {
    const Ball_Intercept_Info close = close_ball_interception(power);
    if (close.found) return close;
  }

  const int step = std::max(1, for_me ? core->my_intercept_step : core->player_intercept_step);
  int limit = std::min(std::max(max_cycles, 1), kMaxSearchCycles);
  limit = ((limit + step - 1) / step) * step;

  // Where the player stands after n cycles of running toward the ball of
  // cycle n.
  auto player_at = [&](int n, TPoint ball_n) {
    const float to_ball = direction_deg(ball_n - pos);
    if (for_me) {
      const float turn = get_normal_angle_deg(to_ball - body);
      return my_predicted_position_with_turn(turn, n, power, std::fabs(turn) >= core->go_to_point_ignore_angle, 0);
    }
    return estimate_player_pos(pos, vel, n, polar_deg(power * core->dash_power_rate, to_ball));
  };
  auto reached = [&](int n, TPoint* at) {
    const TPoint ball_n = ball_after(b, w, n);
    const TPoint p = player_at(n, ball_n);
    *at = ball_n;
    return distance(p, ball_n) <= 1.0f || distance(p, pos) >= distance(pos, ball_n) + core->kickable_area;
  };

  int stop = -1;
  TPoint point;
  int prev = 0;
  for (int n = 1; n <= limit; n = (n == 1 ? 1 + step : n + step)) {
    if (reached(n, &point)) {
      stop = n;
      // After a step longer than one cycle, go back and walk cycle by cycle.
      for (int m = prev + 1; m < n; m++)
        if (reached(m, &point)) {
          stop = m;
          break;
        }
      if (stop == n) reached(n, &point);
      break;
    }
    prev = n;
  }
  if (stop < 0) return info;

  info.cycles = static_cast<float>(stop);
  info.kind = 4;
  info.found = true;
  info.point = point;
  info.mode = 3;
  info.dash_power = power;
  info.turn_angle = direction_deg(point - pos);

  // For me: the point where my body line crosses the ball's path, when I
  // get there without turning no later than the ball, and not much later
  // than the point found.
  if (for_me && length(w) > 0) {
    TRay ball_ray;
    ball_ray.origin = b;
    ball_ray.direction = w;
    ball_ray.angle = std::atan2(w.y, w.x);
    TRay body_ray;
    body_ray.origin = pos;
    body_ray.direction = polar_deg(1, body);
    body_ray.angle = body * kDegToRad;
    TPoint cross;
    if (body_ray.intersection(ball_ray, cross)) {
      const float ball_time = calc_cycles(length(w), core->ball_decay, distance(b, cross));
      const float my_time = std::ceil(distance(pos, cross) / std::max(core->player_speed_max, 0.01f));
      if (std::fabs(get_normal_angle_deg(direction_deg(cross - pos) - body)) * kDegToRad <= 1.57f &&
          ball_time >= 0 && my_time <= ball_time && ball_time - stop < core->no_turn_max_cycle_diff) {
        info.point = cross;
        info.cycles = std::max(my_time, std::ceil(ball_time));
        info.turn_angle = 360;
      }
    }
  }
  return info;
}

Ball_Intercept_Info TWorld_Model::calc_best_point_to_ball(float power, int max_cycles) {
  if (me == nullptr) return unreachable();
  return calc_player_best_point_to_ball(power, max_cycles, ball.pos, ball.vel, me->pos, me->vel, me->body_theta, true,
                                        true);
}

Ball_Intercept_Info TWorld_Model::calc_player_best_point_to_ball(int unum, bool teammate, int arg) {
  if (unum < 1 || unum > 21) return unreachable();
  if (teammate && me == &teammates[unum]) return calc_best_point_to_ball(100, arg);
  const TPlayer& p = teammate ? teammates[unum] : opponents[unum];
  return calc_player_best_point_to_ball(100, arg, ball.pos, ball.vel, p.pos, p.vel, p.body_theta, p.theta_known,
                                        false);
}
