// Tackle power: the interception counts that the block case of
// TCore::get_tackle_power measures a tackled ball with.
#ifndef PLAYER_TACKLE_H
#define PLAYER_TACKLE_H

#include "frame/geometry.h"

// Cycles the fastest teammate (other than me, seen with pos_chance of at
// least 0.6) needs to reach a ball at ball_pos moving with ball_vel, when
// it meets the ball inside the pitch; 40 when no teammate qualifies.
int teammate_cycles(TPoint ball_pos, TPoint ball_vel);
// The same for the opponents (pos_chance of at least 0.4), wherever they
// meet the ball; 40 when none qualifies.
int opponent_cycles(TPoint ball_pos, TPoint ball_vel);

#endif
