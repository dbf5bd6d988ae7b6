// Shot evaluation and the shoot assessor, with-ball assessor 1 of the core.
//
// A shot at the opponents' goal (x = pitch_length / 2) is rated by the
// chance that the ball's noise carries it past a post, the chance that an
// opponent (the goalie above all) reaches it before the goal line, and how
// fresh the agent's view toward it is.
#ifndef SKILLS_SHOOT_H
#define SKILLS_SHOOT_H

#include "frame/geometry.h"
#include "skills/objects.h"

// Chance (0..1) that a ball kicked from pos with velocity vel misses the
// goal because of its noise; 1 (a sure miss) more than 25 m from the goal
// centre or slower than 0.2.
float get_out_chance(TPoint pos, TPoint vel);

// Chance (0..1) that an opponent whose position is known reaches the ball
// before it crosses the goal line; 0 with no opponent known, 1 when the ball
// dies before the line. The third argument is not used.
float get_catch_chance(TPoint pos, TPoint vel, bool log);

// Scoring chance (0..1) of the shot; 0 when my view toward where the ball
// is in 10 cycles is stale and the goalie's position is uncertain. log adds
// trace lines.
float get_goal_chance(TPoint pos, TPoint vel, bool log);

// The shot velocity toward target from a ball at from moving with ball_vel,
// for a kick that can give at most accel: the part of the kick left after
// cancelling the ball's own motion across the line, at most ball_speed_max.
TPoint shot_velocity(TPoint from, TPoint target, TPoint ball_vel, float accel);

// The best shot from the ball position pos. vel holds the ball's velocity
// on entry and receives the chosen velocity: with fine 29 targets across the
// goal mouth (else 2); with next, when no direct shot reaches the threshold,
// the small kick that prepares a shot next cycle. Returns the best chance;
// 0 with velocity (0, 0) more than 25 m from the goal centre, 0 with
// velocity (-1, 0) when no shot has a chance.
float shoot3(TPoint pos, TPoint& vel, bool fine, bool next);

// The chance a shot needs: 0.485, or 0.45 while the coach advises shooting.
float shot_threshold();

// Proposes a straight kick with the best shot velocity while the ball is at
// my feet, its chance zeroed below the threshold.
class TShoot : public TWith_Ball {
 public:
  void assess() override;
};

#endif
