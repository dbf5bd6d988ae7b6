// Turning the ball round the body: one small kick per cycle carries the
// ball part of the way round toward a wanted direction relative to the
// body, without the agent moving; and the choice of the way round.
#include <cfloat>
#include <cmath>

#include "frame/core.h"
#include "frame/geometry.h"
#include "frame/utils.h"
#include "skills/kick.h"
#include "skills/kick_frame.h"
#include "world/world.h"

using namespace kick_frame;

namespace {

// A do_kick result as a turning-kick result: failed 3, computed only 1,
// queued 2.
int turnball_code(int kicked) {
  if (kicked == 0) return 3;
  if (kicked == 3) return 1;
  return 2;
}

// The distance along which a line at distance inner from a centre runs
// before it reaches the circle of radius outer round it; 0 when the circle
// is not beyond the line.
float leg(float outer, float inner) {
  const float sq = outer * outer - inner * inner;
  return sq > 0 ? std::sqrt(sq) : 0;
}

}  // namespace

int TCore::turnball_kick(float target_dir, Turn_Dir rot, bool stop, float end_dist, float close_marg,
                         float kick_factor) {
  rlog(30, "turnball_kick: ");
  rlog(30, "              target_dir :", target_dir);
  rlog(30, "              rotate :", static_cast<int>(rot));
  rlog(30, "              end_dist :", end_dist);
  rlog(30, "              close_marg :", close_marg);
  rlog(30, "              kick_factor :", kick_factor);
  normalize_angle_deg(&target_dir);

  if (!ball_is_kickable()) {
    rlog(30, "turnball_kick: I lost the ball :-(");
    return 5;
  }

  const float head = my_head_angle();
  if (!map->ball.know_vel()) {
    rlog(30, "turnball_kick: ball velocity is not valid, I want know it...");
    const float b = ball_dir();
    const float eff = max_turn();
    if (map->can_see_ball_with_neck()) {
      // Look at it, and brake it with a small kick.
      turn_neck(get_normal_angle_deg(b - head), true);
      kick(static_cast<float>(ball_stop_power), get_normal_angle_deg(b + 180), true);
    } else if (std::fabs(b) <= eff) {
      turn(b, true);
      turn_neck(get_normal_angle_deg(0 - head), true);
    } else {
      // The neck looks where the ball will be after the largest turn.
      turn_neck(get_normal_angle_deg((b >= 0 ? b - eff : b + eff) - head), true);
      turn(b >= 0 ? 180 : -180, true);
    }
    return 4;
  }

  const float b = ball_dir();
  if (std::fabs(get_normal_angle_deg(target_dir - b)) < kick_min_dir) {
    if (!stop || length(map->ball.vel) < max_ignore_vel) return 3;
    rlog(30, "turnball_kick: only stopping the ball; as you need!");
    return turnball_code(do_kick(0, 0, 1.0f, nullptr, nullptr, nullptr, false));
  }

  const int r = kick_rotation_direction_abs(target_dir + body(), rot);

  // The wanted ball displacement (direction k relative to the body,
  // distance s).
  float k;
  float s;
  const float d = ball_dist();
  if (is_straight_kick(target_dir, end_dist, close_marg)) {
    const TPoint D = polar_deg(end_dist, target_dir) - ball_rel();
    const float rate = kick_rate();
    k = direction_deg(D);
    float p = rate > 0 ? length(D) / rate : 0;
    if (p > max_turn_kick_pow) p = max_turn_kick_pow;
    s = p * rate;
    rlog(30, "turnball_kick: using a straight kick:");
    rlog(30, "         dir  :", k);
    rlog(30, "         dist :", s);
  } else if (d < close_marg) {
    // Out to the tangent circle first, at a right angle to the ball's
    // direction.
    rlog(30, "turnball_kick: ball is too close to body, must be far before kick.");
    rlog(30, "               kick 90 degree. . .");
    k = b - 90 * r;
    s = leg(turnball_tangent_margin, d);
  } else {
    // Along the tangent to the circle of radius close_marg, on until the
    // circle of radius turnball_tangent_margin on the far side.
    const float a = d > 0 ? ASin(close_marg / d) : 0;
    k = b + 180 + r * a;
    s = leg(d, close_marg) + leg(turnball_tangent_margin, close_marg);
    rlog(30, "making tangent");
    rlog(30, "  dist :", s);
    rlog(30, "  dir  :", k);
  }

  player_movement_correction(&k, &s);
  return turnball_code(do_kick(k, s, kick_factor, nullptr, nullptr, nullptr, false));
}

int TCore::turnball_kick(float dir, Turn_Dir rot, bool stop) {
  return turnball_kick(dir, rot, stop, turnball_dist, turnball_close_margin, 1.0f);
}

int TCore::hard_kick_turnball(float abs_dir, Turn_Dir rot, bool stop) {
  return turnball_kick(abs_dir - body(), rot, stop, turnball_dist, turnball_close_margin, kick_factor);
}

int TCore::rot_closest(float abs_dir) {
  const float t = abs_dir - body();
  const float b = ball_dir();
  float d1 = get_normal_angle_deg(t - b);
  float d2 = get_normal_angle_deg(b - t);
  if (d1 < 0) d1 += 360;
  if (d2 < 0) d2 += 360;
  return d1 > d2 ? TURN_CCW : TURN_CW;
}

int TCore::rot_to_avoid_opponent(float abs_dir) {
  const int o = map->closest_opponent_to(map->me->pos);
  const float b = ball_dir();
  float opp_dist = FLT_MAX;
  float opp_dir = 0;
  if (o != -1) {
    opp_dist = map->opponent_dist(o);
    opp_dir = map->opponent_angle_from_body(o);
  }
  if (opp_dist > turnball_worry_dist) return TURN_CLOSEST;
  const float f = get_normal_angle_deg(abs_dir - body() - b);
  const float g = get_normal_angle_deg(abs_dir - body() - opp_dir);
  // The target lies between ball and opponent: either way passes it.
  if (f * g < 0) return TURN_CLOSEST;
  return f >= g ? TURN_CCW : TURN_CW;
}

int TCore::kick_rotation_direction_abs(float abs_dir, Turn_Dir rot) {
  int r = rot;
  if (r == TURN_AVOID_OPPONENT) r = rot_to_avoid_opponent(abs_dir);
  if (r == TURN_CLOSEST) r = rot_closest(abs_dir);
  if (r != TURN_CW && r != TURN_CCW) {
    rerror("kick_rotation_direction_abs : rot must be TURN_CW or TURN_CCW.", true);
    r = TURN_CW;
  }
  return r;
}
