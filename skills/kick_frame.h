// The agent's view of the ball that every kick skill shares: the ball
// relative to my body, the kick rate there, the body frame, and the test
// whether a point lies ahead along a direction. They read the agent
// through core.
#ifndef SKILLS_KICK_FRAME_H
#define SKILLS_KICK_FRAME_H

#include "frame/core.h"
#include "frame/geometry.h"

namespace kick_frame {

// My body direction, degrees.
float body();
// v taken into my body frame (turned by minus my body direction).
TPoint to_body(TPoint v);
// The ball's direction from me relative to my body, -180..180; 60 when the
// ball's position is not known.
float ball_dir();
// My distance to the ball.
float ball_dist();
// The ball relative to me, in my body frame.
TPoint ball_rel();
// The ball's velocity when it is known, else zero (pitch frame).
TPoint ball_vel();
// The kick rate for the ball where it is now.
float kick_rate();
// The largest body turn this cycle.
float max_turn();
// p, a point of the line through origin in direction dir (degrees), lies
// on the ray that starts at origin and runs along dir; origin itself
// counts. The direction difference is brought into -180..180 and is near 0
// for such points, near 180 for those behind: testing it against 90 degrees
// keeps the rounding of the intersection from rejecting a point ahead.
bool ahead(TPoint origin, TPoint p, float dir);
// The kick skills' collision radius round me.
float collision_radius();

}  // namespace kick_frame

#endif
