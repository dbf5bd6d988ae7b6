// Forward models of the world model: where I, another player and the ball
// will be after some cycles, how my stamina changes with each dash, and the
// average running speed that the interception estimates use. All of them
// work on copies and change nothing in the model.

#include <cmath>

#include "frame/core.h"
#include "frame/geometry.h"
#include "frame/utils.h"
#include "world/world.h"

namespace {

const float kPi = 3.14159265358979f;
const float kDegToRad = kPi / 180.0f;

// No prediction looks further ahead than this many cycles: a larger count
// (a caller's slip, or a cycle count computed from garbage) is cut to it so
// that the loops below always end quickly.
const int kMaxPredictCycles = 1000;

// Scales v back to max_len when it is longer.
TPoint cap_length(TPoint v, float max_len) {
  float len = length(v);
  if (len > max_len && len > 0) v = v * (max_len / len);
  return v;
}

int cycles_within_cap(int n) { return n > kMaxPredictCycles ? kMaxPredictCycles : n; }

}  // namespace

TPoint TBall::estimate_future_pos(int n, TPoint extra_vel) const {
  TPoint p = pos;
  TPoint v = know_vel() ? vel : TPoint(0, 0);
  v += extra_vel;
  n = cycles_within_cap(n);
  for (int i = 0; i < n; ++i) {
    // The server decays the ball's velocity before it moves the ball.
    v = cap_length(v, core->ball_speed_max);
    v *= core->ball_decay;
    p += v;
  }
  return p;
}

TPoint TWorld_Model::my_predicted_position_with_turn(float turn, int n, float dash_power, bool turn_first,
                                                     int wait) const {
  if (me->pos_chance < 0.7f) core->rerror("Can't predict future if don't know present");

  float stamina = (float)core->inf.sense.stamina;
  float effort = core->inf.sense.effort;
  float pred_recovery = recovery;
  float body = me->body_theta;
  TPoint pos = me->pos;
  TPoint vel = me->vel;
  float remaining = turn;
  float power = dash_power;
  // The largest turn per cycle depends on the speed of the last sense_body
  // only, the same for every predicted cycle.
  float max_turn = core->maxmoment / (1.0f + core->inertia_moment * core->inf.sense.speed);

  n = cycles_within_cap(n);
  for (int i = 0; i < n; ++i) {
    // The corrected power is carried into the next cycle.
    power = core->correct_dash_power_for_stamina(power, stamina);
    float accel = 0;
    if (i < wait) {
      accel = 0;
    } else if (!turn_first || (i > 0 && remaining == 0)) {
      accel = power;
      if (std::fabs(power) > stamina) accel = power < 0 ? -stamina : stamina;
    } else {
      float step = remaining;
      if (step > max_turn) step = max_turn;
      if (step < -max_turn) step = -max_turn;
      body += step;
      remaining -= step;
      accel = 0;
    }
    float gain = accel * effort * core->dash_power_rate;
    vel += polar_deg(gain, body);
    vel = cap_length(vel, core->player_speed_max);
    pos += vel;
    vel *= core->player_decay;
    // Every cycle is charged with the corrected power, turning and waiting
    // cycles included.
    update_predicted_stamina_with_dash(&stamina, &effort, &pred_recovery, power);
  }
  return pos;
}

TPoint TWorld_Model::my_predicted_position(int n, float dash_power, int wait) const {
  return my_predicted_position_with_turn(0, n, dash_power, false, wait);
}

TPoint TWorld_Model::my_predicted_position_with_queued_actions() const {
  float power = 0;
  if (core->body_cmd.cycle == core->local_cycle && core->body_cmd.kind == 0) power = core->body_cmd.power;
  return my_predicted_position_with_turn(0, 1, power, false, 0);
}

float TWorld_Model::my_predicted_body_angle_with_queued_actions() const {
  if (core->body_cmd.cycle == core->local_cycle && core->body_cmd.kind == 2)
    return get_normal_angle_deg(me->body_theta + core->body_cmd.dir);
  return me->body_theta;
}

float TWorld_Model::predicted_point_rel_angle_from_body_with_queued_actions(TPoint p) const {
  TPoint q = my_predicted_position_with_queued_actions();
  float b = my_predicted_body_angle_with_queued_actions();
  float a = direction_deg(p - q) - b;
  normalize_angle_deg(&a);
  return a;
}

float TWorld_Model::predicted_ball_angle_from_body_with_queued_actions() const {
  return predicted_point_rel_angle_from_body_with_queued_actions(ball_predicted_position_with_queued_actions(1));
}

TPoint TWorld_Model::ball_predicted_position(int n) const { return ball.estimate_future_pos(n, TPoint(0, 0)); }

TPoint TWorld_Model::ball_predicted_position(int n, float kick_power, float kick_dir) const {
  TPoint rel = ball.pos - me->pos;
  float rel_dir = 60;
  if (ball.know_pos()) rel_dir = get_normal_angle_deg(direction_deg(rel) - me->body_theta);
  float dist = length(rel);
  float rate = ball.get_kick_rate(dist, rel_dir);
  float accel = rate * std::fmin(kick_power, 100.0f);
  float dir = get_normal_angle_rad((me->body_theta + kick_dir) * kDegToRad);
  TPoint kick = TPoint(std::cos(dir), std::sin(dir)) * accel;
  kick = cap_length(kick, core->ball_accel_max);
  return ball.estimate_future_pos(n, kick);
}

TPoint TWorld_Model::ball_predicted_position_with_queued_actions(int n) const {
  if (core->body_cmd.cycle == core->local_cycle && core->body_cmd.kind == 1)
    return ball_predicted_position(n, core->body_cmd.power, core->body_cmd.dir);
  return ball.estimate_future_pos(n, TPoint(0, 0));
}

bool TWorld_Model::ball_will_be_kickable(int n, float dash_power, float buffer) const {
  if (me->pos_chance < 0.7f || !ball.know_pos()) {
    core->rerror("ball_will_be_kickable: I don't know present");
    return false;
  }
  TPoint b = ball.estimate_future_pos(n, TPoint(0, 0));
  TPoint q = my_predicted_position_with_turn(0, n, dash_power, false, 0);
  float margin = length(ball.vel) * core->ball_rand * std::sqrt(2.0f) + buffer;
  return length(q - b) <= core->kickable_area - margin;
}

void TWorld_Model::update_predicted_stamina_with_dash(float* stamina, float* effort, float* recovery_io,
                                                      float power) const {
  if (power >= 0)
    *stamina -= power;
  else
    *stamina -= 2 * std::fabs(power);
  if (*stamina < 0) *stamina = 0;
  if (*stamina <= core->recover_dec_stamina && *recovery_io > core->recover_min) *recovery_io -= core->recover_dec;
  if (*stamina <= core->effort_dec_stamina && *effort > core->effort_min) *effort -= core->effort_dec;
  if (*stamina >= core->effort_inc_stamina && *effort < 1.0f) {
    *effort += core->effort_inc;
    if (*effort > 1.0f) *effort = 1.0f;
  }
  *stamina += *recovery_io * core->stamina_inc_max;
  if (*stamina > core->stamina_max) *stamina = core->stamina_max;
}

float TWorld_Model::vel_at_point_2_vel_at_foot(TPoint point, float speed) const {
  float d = length(point - me->pos);
  if (speed < 0.01f) return d * (1 - core->ball_decay);
  float k = calc_cycles(speed, 1.0f / core->ball_decay, d);
  return speed * std::pow(1.0f / core->ball_decay, k);
}

TPoint TWorld_Model::estimate_player_pos(TPoint pos, TPoint vel, int n, TPoint accel) const {
  n = cycles_within_cap(n);
  for (int i = 0; i < n; ++i) {
    vel += accel;
    vel = cap_length(vel, core->player_speed_max);
    pos += vel;
    vel *= core->player_decay;
  }
  return pos;
}

float TWorld_Model::average_speed(int n, float u) const {
  // A count of 0 or below arises when a player already stands within its
  // first cycle's drift of the point; it is taken as one cycle.
  if (n < 1) n = 1;
  float d = n <= 10 ? full_dash_dist[n] : full_dash_dist[10] + (float)(n - 10);
  float decay = core->player_decay;
  if (decay == 1.0f)
    d += u * (float)n;
  else
    d += u * (1 - std::pow(decay, (float)n)) / (1 - decay);
  return d / (float)n;
}
