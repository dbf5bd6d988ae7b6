// Tackle power: whether a tackle is worth trying this cycle, and with which
// signed power (positive forward along my body, negative backward). Near the
// opponents' goal a tackle may itself be a shot (the shoot case); elsewhere
// it should send the ball where a teammate reaches it before any opponent
// (the block case).
#include <cmath>

#include "frame/core.h"
#include "frame/geometry.h"
#include "player/tackle.h"
#include "skills/shoot.h"
#include "world/world.h"

namespace {

const TPoint GOAL(52.5f, 0);
// The counts' answer when nobody qualifies.
const float NOBODY = 40;

// The ball's velocity right after a tackle of this power, capped at the
// ball's top speed.
TPoint tackle_velocity(float power) {
  const TWorld_Model& w = *core->map;
  TPoint v = w.ball.vel + polar_deg(power * core->tackle_power_rate, w.me->body_theta);
  if (length(v) > core->ball_speed_max) v.normalize(core->ball_speed_max);
  core->rlog(55, "power :", power);
  core->rlog(55, "vel :", v);
  return v;
}

bool inside_pitch(TPoint p) {
  return std::fabs(p.x) < core->pitch_length / 2 && std::fabs(p.y) < core->pitch_width / 2;
}

// The fewest cycles to the ball over the numbered players of a team whose
// position chance is at least min_chance, leaving out the number skip (0
// none) and, when asked, intercept points off the pitch.
int fastest_cycles(const TPlayer* group, float min_chance, int skip, bool on_pitch_only, TPoint ball_pos,
                   TPoint ball_vel, const char* label) {
  TWorld_Model& w = *core->map;
  float best = NOBODY;
  int best_number = 0;
  for (int i = 1; i <= 11; ++i) {
    if (i == skip) continue;
    const TPlayer& p = group[i];
    if (!(p.pos_chance >= min_chance)) continue;
    Ball_Intercept_Info info;
    w.get_interception_info(p.pos, ball_pos, p.vel, ball_vel, p.body_theta, info, p.theta_known, false);
    if (info.cycles < best && (!on_pitch_only || inside_pitch(info.point))) {
      best = info.cycles;
      best_number = i;
    }
  }
  core->rlog(55, label, best_number);
  core->rlog(55, "    by cycles :", best);
  return static_cast<int>(best);
}

}  // namespace

int teammate_cycles(TPoint ball_pos, TPoint ball_vel) {
  return fastest_cycles(core->map->teammates, 0.6f, core->inf.uniform, true, ball_pos, ball_vel, "best teammate :");
}

int opponent_cycles(TPoint ball_pos, TPoint ball_vel) {
  return fastest_cycles(core->map->opponents, 0.4f, 0, false, ball_pos, ball_vel, "best opponent :");
}

float TCore::get_tackle_power() {
  TWorld_Model& w = *map;
  const float p = w.get_tackle_probability();
  const Ball_Intercept_Info tm = w.teammate_best_point_to_ball(w.fastest_teammate_to_ball(), 30);
  // Without any opponent no opponent's estimate exists: it never reaches
  // the ball (slot 0 holds nobody).
  const int fastest_opponent = w.fastest_opponent_to_ball();
  const float op_cycles = fastest_opponent > 0 ? w.opponent_best_point_to_ball(fastest_opponent, 30).cycles : 1000.0f;
  const float tm_cycles = tm.cycles;
  const float my_cycles = w.best_point_to_ball(100, 100).cycles;
  rlog(55, "op_cycles", op_cycles);
  rlog(55, "tm_cycles", tm_cycles);
  rlog(55, "my_cycles", my_cycles);
  const TPoint ball = w.ball.pos;

  // Shoot case: the tackle itself is a shot with a good chance.
  if (distance(ball, GOAL) < 26 && p > 0.7f && (my_cycles > 1 || op_cycles == 0)) {
    rlog(55, "tackle -> shoot case (1)");
    for (int power = 100; power > -100; power -= 20) {
      if (std::abs(power) < 30) continue;
      const TPoint v = tackle_velocity(static_cast<float>(power));
      const float g = get_goal_chance(ball, v, true);
      rlog(55, "goal_chance :", g);
      if (g > 0.5f) return static_cast<float>(power);
    }
  }

  // Block case: the opponents would win the ball (or our fastest teammate
  // meets it off the pitch), the ball is beyond x = -10 and the tackle is
  // likely to succeed.
  const bool tm_off_pitch =
      std::fabs(tm.point.x) > pitch_length / 2 || std::fabs(tm.point.y) > pitch_width / 2;
  if (!((op_cycles < tm_cycles || tm_off_pitch) && ball.x > -10 && p > 0.6f)) return 0;
  rlog(55, "tackle -> block case (2)");
  for (int power = 100; power > -100; power -= 10) {
    if (std::abs(power) < 20) continue;
    const TPoint v = tackle_velocity(static_cast<float>(power));
    if (v.x < 0 && ball.x < 15) continue;
    // The opponents from the ball's place one cycle after the tackle, the
    // teammates from its place two cycles after.
    const int oc = opponent_cycles(ball + v, v * 0.94f);
    const int tc = teammate_cycles(ball + v * 1.94f, v * 0.885f);
    if (oc > tc && tc <= 29) return static_cast<float>(power);
  }
  return 0;
}
