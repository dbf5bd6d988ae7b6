// Shielding: keeping the ball at my feet away from pressing opponents. It
// chooses a spot close to me on the side away from the nearest opponent (or
// away from the mean direction of several) and computes the kick that moves
// the ball there within a given number of cycles without letting it leave
// the pitch.
#ifndef SKILLS_SHIELD_H
#define SKILLS_SHIELD_H

#include "frame/geometry.h"

struct TPlayer;

// The distance within which an opponent counts as pressing:
// 4 x dash_power_rate x maxpower + kickable_area.
float press_dist();

// The kick (power, direction relative to my body) that moves the ball to a
// shielded spot within n cycles; returns the absolute direction (degrees)
// in which the ball is placed. The first form shields at my position.
float protect_ball(float* power, float* dir, int n);
float protect_ball(float* power, float* dir, int n, TPoint p, bool use_p);
// One presser at most: straight away from the nearest opponent's next
// position within one cycle, or, with nobody pressing, the ball pulled in on
// its own side.
float protect_one_opponent(float* power, float* dir, int n, TPoint p, bool use_p);
// Several pressers: away from the mean of their directions.
float protect_more_opponents(float* power, float* dir, int n, TPoint p, bool use_p);

// The kick that brings the ball to dist metres from my next position in
// absolute direction abs_dir (degrees) in n cycles (n below 1 counts as 1),
// kept on the pitch; writes the kick's power and body-relative direction
// and returns the kick vector.
TPoint move_ball_to_abs_dir(float abs_dir, float* power, float* dir, int n, float dist);

// Opponents (slots 1..11 with a known position, and every player of
// unknown team) nearer than d to the ball.
int opponents_nearer_than(float d);
// The player nearest to the ball among the numbered opponents with a known
// position and the players of unknown team; nullptr when none.
TPlayer* get_nearest_shield_player_pointer();
TPoint get_nearest_shield_player_pos();
bool know_nearest_shield_player_angles();
float get_nearest_shield_player_body_theta();

#endif
