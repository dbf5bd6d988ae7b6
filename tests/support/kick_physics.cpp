/*
 * Implements the reference kick model. Params copies the server parameters from the configuration.
 * kick checks the ball's distance, clamps power and direction, scales the power by the effective
 * kick rate and adds the capped acceleration to the ball's capped velocity. step moves a ball or a
 * player by one cycle, and parse_kick turns the agent's command text into the two values kick
 * takes.
 */
#include "support/kick_physics.h"

#include <cmath>
#include <cstdio>

#include "frame/config.h"

namespace physics {

namespace {

const double kPi = 3.14159265358979323846;

// Brings an angle in degrees into [-180, 180]; for example, 190 becomes -170 and -540 becomes
// -180.
double norm_deg(double a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

TPoint cap(TPoint v, float max_len) {
  const double len = std::hypot(v.x, v.y);
  // Vectors within max_len, and the zero vector, come back unchanged; for example, (3,4) capped at
  // 2.5 becomes (1.5,2).
  if (len <= max_len || len == 0) return v;
  return TPoint(static_cast<float>(v.x * max_len / len), static_cast<float>(v.y * max_len / len));
}

}  // namespace

Params Params::from(const TConfig& c) {
  Params p;
  p.kick_power_rate = c.kick_power_rate;
  p.kickable_margin = c.kickable_margin;
  p.player_size = c.player_size;
  p.ball_size = c.ball_size;
  p.ball_decay = c.ball_decay;
  p.ball_speed_max = c.ball_speed_max;
  p.ball_accel_max = c.ball_accel_max;
  p.maxpower = c.maxpower;
  p.minpower = c.minpower;
  p.minmoment = c.minmoment;
  p.maxmoment = c.maxmoment;
  p.player_decay = c.player_decay;
  return p;
}

float kick_rate(const Params& p, const Player& me, const Ball& ball) {
  const double dx = ball.pos.x - me.pos.x;
  const double dy = ball.pos.y - me.pos.y;
  // The ball's angle off the body, from 0 to 180 degrees; a ball straight ahead gives 0.
  const double dir_diff = std::fabs(norm_deg(std::atan2(dy, dx) * 180 / kPi - me.body));
  const double gap = std::hypot(dx, dy) - p.player_size - p.ball_size;
  // For example, a ball 90 degrees off the body with a gap of half the kickable margin gives 1 -
  // 0.125 - 0.125 = 0.75 of kick_power_rate.
  return static_cast<float>(p.kick_power_rate * (1 - 0.25 * dir_diff / 180 - 0.25 * gap / p.kickable_margin));
}

bool kickable(const Params& p, const Player& me, const Ball& ball) {
  return std::hypot(ball.pos.x - me.pos.x, ball.pos.y - me.pos.y) <= p.kickable_area();
}

bool kick(const Params& p, const Player& me, Ball& ball, float power, float dir) {
  if (!kickable(p, me, ball)) return false;
  power = std::fmax(p.minpower, std::fmin(p.maxpower, power));
  // The direction is normalised before it is clamped, so 350 is read as -10.
  dir = static_cast<float>(std::fmax(p.minmoment, std::fmin(p.maxmoment, norm_deg(dir))));
  const double a = (me.body + dir) * kPi / 180;
  const double amount = power * kick_rate(p, me, ball);
  TPoint accel(static_cast<float>(amount * std::cos(a)), static_cast<float>(amount * std::sin(a)));
  accel = cap(accel, p.ball_accel_max);
  ball.vel = cap(ball.vel + accel, p.ball_speed_max);
  return true;
}

bool parse_kick(const char* text, float* power, float* dir) {
  char tail = 0;
  // The character right after the direction must be ')': a space before the ')' fails, while text
  // after it is ignored.
  return std::sscanf(text, "(kick %f %f%c", power, dir, &tail) == 3 && tail == ')';
}

void step(const Params& p, Ball& ball) {
  // The position moves by the velocity before the velocity decays, so a ball at speed 2 with a
  // decay of 0.94 goes 2 m this cycle and 1.88 m the next.
  ball.pos += ball.vel;
  ball.vel *= p.ball_decay;
}

void step(const Params& p, Player& me) {
  me.pos += me.vel;
  me.vel *= p.player_decay;
}

}  // namespace physics
