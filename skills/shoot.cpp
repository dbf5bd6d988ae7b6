#include "skills/shoot.h"

#include <algorithm>
#include <cmath>

#include "frame/core.h"
#include "frame/utils.h"
#include "skills/kick_frame.h"

namespace {

const TPoint GOAL_CENTRE(52.5f, 0);
const float SHOT_RANGE = 25;  // metres from the goal centre
// A ball slower than this dies before the goalie's reach matters.
const float DEAD_BALL_SPEED = 0.9f;
// The shot simulation follows the ball for at most this many cycles (a ball
// whose speed never falls, from a broken ball_decay, would run on).
const int MAX_SHOT_CYCLES = 100;

float clamp01(float x) { return x > 0 ? (x < 1 ? x : 1) : 0; }

float angle_of(TPoint v) { return std::atan2(v.y, v.x); }

// Share of the noise spread of a ball passing dist metres from a post that
// crosses to the post's far side; noise is the spread's width there. No
// spread (ball_rand 0) crosses nothing.
float crossing_share(float dist, float noise) {
  if (!(noise > 0)) return 0;
  return 1 - std::min(dist / noise, 1.0f);
}

// How far an opponent reaches for the ball beyond its run: -1 unknown.
float reach_of(const TPlayer& opp) {
  if (!opp.know_pos()) return -1;
  if (opp.tackling) return core->player_size;
  float reach = opp.goalie ? 2.1f : 1.1f;
  // 0.3 m for each cycle the goalie has gone unseen.
  if (opp.goalie && opp.pos_chance < 1) reach += 0.3f * std::log(opp.pos_chance) / std::log(0.9f);
  return reach;
}

// The opponents' goalie, nullptr when its number names no opponent.
const TPlayer* their_goalie() {
  const int g = core->opp_goalie;
  return g >= 1 && g <= 11 ? &core->map->opponents[g] : nullptr;
}

}  // namespace

float shot_threshold() {
  const TCLang_Handler& advice = core->clang_handler;
  return advice.act_shoot || advice.act_shoot_region ? 0.45f : 0.485f;
}

float get_out_chance(TPoint pos, TPoint vel) {
  static const TPoint t1(core->pitch_length / 2, core->goal_width / 2);
  static const TPoint t2(core->pitch_length / 2, -core->goal_width / 2);
  // Written so that a position or velocity that is no number is out of range.
  if (!(distance(GOAL_CENTRE, pos) <= SHOT_RANGE) || !(length(vel) >= 0.2f)) return 1;
  TLine shot;
  shot.line_from_two_points(pos, pos + vel);
  const float a1 = crossing_share(distance_to_line(t1, shot), 2 * distance(t1, pos) * core->ball_rand);
  const float a2 = crossing_share(distance_to_line(t2, shot), 2 * distance(t2, pos) * core->ball_rand);
  const float th1 = angle_of(t1 - pos);
  const float th2 = angle_of(t2 - pos);
  const float thv = angle_of(vel);
  if (thv > th1) return 1 - a1 / 2;  // aimed outside post 1
  if (thv < th2) return 1 - a2 / 2;  // aimed outside post 2
  return (a1 + a2) / 2;
}

float get_catch_chance(TPoint pos, TPoint vel, bool) {
  const TWorld_Model* map = core->map;
  float reach[12];
  bool any = false;
  for (int i = 1; i <= 11; ++i) {
    reach[i] = reach_of(map->opponents[i]);
    any = any || reach[i] >= 0;
  }
  if (!any) return 0;

  const float line = core->pitch_length / 2;
  TPoint P = pos;
  TPoint V = vel;
  float q = 1, S = 0, w = 0;
  float D = 0, D1 = 0, D2 = 0;
  float best = 0;
  for (int c = 1; c <= MAX_SHOT_CYCLES; ++c) {
    P += V;
    V *= core->ball_decay;
    q *= core->player_decay;
    S += q;
    w = core->dash_power_rate * core->maxpower + core->player_decay * w;
    D2 = D1;
    D1 = D;
    D += w;  // covered in c full-power dashes from standstill
    // The ball's noise grows with its way: an opponent this much further
    // off may still meet it.
    const float noise = distance(P, pos) * core->ball_rand * 1.5f;
    for (int i = 1; i <= 11; ++i) {
      // Opponents whose position is not known are left out.
      if (reach[i] < 0) continue;
      const TPlayer& opp = map->opponents[i];
      const TPoint v = opp.vel_chance == 1 ? opp.vel : TPoint(0, 0);
      const TPoint O = opp.pos + v * S;
      int turns = 0;
      if (opp.theta_known) {
        const float K = std::fabs(get_normal_angle_deg(direction_deg(P - opp.pos) - opp.body_theta));
        const float e = distance(opp.pos, P);
        const float side = e * std::fabs(std::sin(K * static_cast<float>(M_PI) / 180));
        const float forward = e * std::fabs(std::cos(K * static_cast<float>(M_PI) / 180));
        const bool straight =
            side <= reach[i] &&
            (forward < D || std::sqrt((forward - D) * (forward - D) + side * side) < reach[i]);
        if (!straight) turns = K > 90 / (length(v) * core->inertia_moment + 1) ? 2 : 1;
      }
      const int lost = turns + (c > 3 ? 1 : 0) + (opp.tackling ? 6 : 0);
      const float run = lost == 0 ? D : lost == 1 ? D1 : lost == 2 ? D2 : std::max(D - lost, 0.0f);
      const float Rr = run + reach[i];
      const float E = distance(O, P) - noise;
      // Within the noise allowance the opponent meets the ball for sure.
      const float chance = E <= 0 ? 1 : Rr / (E + Rr);
      best = std::max(best, clamp01(chance));
    }
    if (!(P.x < line)) return best;  // the ball has reached the goal line
    if (!(length(V) >= DEAD_BALL_SPEED)) break;
  }
  return 1;  // the ball dies before the goal line
}

float get_goal_chance(TPoint pos, TPoint vel, bool log) {
  const float out = clamp01(get_out_chance(pos, vel));
  const float catch_chance = clamp01(get_catch_chance(pos, vel, false));
  const TPlayer* goalie = their_goalie();
  const float goalie_chance = goalie != nullptr ? goalie->pos_chance : 0;
  if (core->neck_manager.knowledge(pos + vel * 10, 1.0f) < 0.5f && goalie_chance < 0.7f) {
    if (log) core->rlog(55, "not seen");
    return 0;
  }
  if (log) {
    core->rlog(55, "out chance ->", out);
    core->rlog(55, "catch chance ->", catch_chance);
  }
  if (catch_chance < 0.4f) return (1 - out) * 0.8f;
  return (1 - out) * (1 - catch_chance);
}

TPoint shot_velocity(TPoint from, TPoint target, TPoint ball_vel, float accel) {
  TPoint u = target - from;
  u.normalize(1);
  const float across = length(ball_vel) * std::fabs(std::sin(get_normal_angle_rad(angle_of(u) - angle_of(ball_vel))));
  const float p = std::sqrt(std::max(accel * accel - across * across, 0.0f));
  TPoint v = u * p;
  if (length(v) > core->ball_speed_max) v.normalize(core->ball_speed_max);
  return v;
}

float shoot3(TPoint pos, TPoint& vel, bool fine, bool next) {
  if (!(distance(GOAL_CENTRE, pos) <= SHOT_RANGE)) {
    vel = TPoint(0, 0);
    return 0;
  }
  const float line = core->pitch_length / 2;
  const float threshold = shot_threshold();
  const TPoint ball_vel = vel;
  const float accel = kick_frame::kick_rate() * core->maxpower;
  float best = 0;
  TPoint best_vel(-1, 0);
  auto consider = [&](TPoint target) {
    const TPoint v = shot_velocity(pos, target, ball_vel, accel);
    const float g = get_goal_chance(pos, v, false);
    if (g > best) {
      best = g;
      best_vel = v;
      return true;
    }
    return false;
  };

  if (!fine) {
    consider(TPoint(line, -6.5f));
    consider(TPoint(line, 6.5f));
    vel = best_vel;
    return best;
  }

  TPoint best_target;
  for (int i = 0; i <= 28; ++i) {
    const TPoint target(line, (i - 14) * 0.49f);
    if (consider(target)) best_target = target;
  }
  core->rlog(55, "best shoot", best);
  core->rlog(55, "point", best_target);
  core->rlog(55, "vel", best_vel);
  core->rlog(55, "chance ->", get_goal_chance(pos, best_vel, true));

  if (best < threshold && next) {
    // Put the ball with a small kick this cycle where a shot next cycle
    // scores.
    const TWorld_Model* map = core->map;
    const TPlayer& me = *map->me;
    const float a1 = angle_of(TPoint(52.5f, 7) - pos);
    const float a2 = angle_of(TPoint(52.5f, -7) - pos);
    const float a0 = angle_of(GOAL_CENTRE - pos);
    const float next_rate = map->ball.get_kick_rate(
        distance(map->my_predicted_position(1, 0, 0), pos),
        get_normal_angle_deg(direction_deg(pos - me.vel - me.pos) - me.body_theta));
    const float next_accel = next_rate * core->maxpower;
    bool kept = false;
    TPoint kept_target;
    for (int k = 0; k <= 5; ++k) {
      const float s = k * 0.2f;
      const float theta = 2 * (s * a1 + (1 - s) * a2) - a0;
      const TPoint u(std::cos(theta), std::sin(theta));
      const float r = core->kickable_area - 0.08f - distance(me.pos + u, pos) * core->ball_rand -
                      length(me.vel) * core->player_rand;
      const TPoint W = me.pos + u * r;  // where the ball is put
      const TPoint Q = W - pos;         // the ball's velocity after the small kick
      for (int j = 0; j <= 6; ++j) {
        const TPoint target(line, (j - 3) * 1.97f);
        const float g = get_goal_chance(W, shot_velocity(W, target, Q, next_accel), false);
        if (g > threshold && g > best) {
          best = g;
          best_vel = Q;
          kept = true;
          kept_target = target;
        }
      }
    }
    if (kept) {
      core->rlog(55, "choosed next cycle shoot to target ->", kept_target);
      core->rlog(55, "shoot vel", best_vel);
      core->rlog(55, "pa2pa chance", best);
    }
  }
  vel = best_vel;
  return best;
}

void TShoot::assess() {
  make_empty();
  const TBall& ball = core->map->ball;
  TPoint v = ball.vel;
  proposal.chance = shoot3(ball.pos, v, true, false);
  kick(direction_deg(v), length(v), KICK_STRAIGHT, TURN_AVOID_OPPONENT);
  if (proposal.chance < shot_threshold()) proposal.chance = 0;
  fill_final();
}
