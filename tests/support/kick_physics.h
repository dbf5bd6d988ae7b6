#ifndef TESTS_SUPPORT_KICK_PHYSICS_H
#define TESTS_SUPPORT_KICK_PHYSICS_H

// The soccer server's published kick and movement model, written from the
// server's rules with its parameters taken from the agent's configuration,
// as the reference the kick skills are checked against: a kick adds power x
// effective kick rate to the ball's velocity along the kick direction
// (capped at ball_accel_max), the speed is capped at ball_speed_max, then
// every cycle the ball moves by its velocity and the velocity decays.

#include "frame/geometry.h"

class TConfig;

namespace physics {

struct Params {
  float kick_power_rate;
  float kickable_margin;
  float player_size;
  float ball_size;
  float ball_decay;
  float ball_speed_max;
  float ball_accel_max;
  float maxpower;
  float minpower;
  float minmoment;
  float maxmoment;
  float player_decay;

  static Params from(const TConfig& config);
  float kickable_area() const { return kickable_margin + player_size + ball_size; }
};

struct Player {
  TPoint pos;
  TPoint vel;
  float body = 0;  // degrees
};

struct Ball {
  TPoint pos;
  TPoint vel;
};

// The effective kick rate for the ball as it lies relative to the player:
// kick_power_rate x (1 - 0.25 x dir_diff / 180 - 0.25 x gap / kickable_margin),
// gap the distance between the edges of player and ball.
float kick_rate(const Params& p, const Player& me, const Ball& ball);

// The ball can be kicked: its distance is within the kickable area.
bool kickable(const Params& p, const Player& me, const Ball& ball);

// A kick command of power and direction (relative to the body) applied to
// the ball; false (ball untouched) when the ball is not kickable.
bool kick(const Params& p, const Player& me, Ball& ball, float power, float dir);

// The power and direction of a "(kick P D)" text; false for any other text.
bool parse_kick(const char* text, float* power, float* dir);

// One cycle of movement: position += velocity, velocity *= decay.
void step(const Params& p, Ball& ball);
void step(const Params& p, Player& me);

}  // namespace physics

#endif
