// Shielding: keeping the ball at my feet away from pressing opponents.
#ifndef SKILLS_SHIELD_H
#define SKILLS_SHIELD_H

#include "frame/geometry.h"

// The kick (power, direction relative to my body) that moves the ball to a
// shielded spot within n cycles; returns the absolute direction (degrees) in
// which the ball is placed. Until the shielding search exists it asks for no
// kick: power 0, direction 0, and my body direction as the ball's place.
float protect_ball(float* power, float* dir, int n);
float protect_ball(float* power, float* dir, int n, TPoint p, bool use_p);

#endif
