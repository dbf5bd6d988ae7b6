// Start-up steps that both programs' entry points share.
#ifndef FRAME_STARTUP_H
#define FRAME_STARTUP_H

class TCore;

// Creates the objects the core holds through pointers and that need the
// configuration read: the world model (its ball with the chance constants
// 1.0 fresh, x 0.9 per estimated cycle, known above 0.5, and the configured
// ball_speed_max and ball_decay), the say codec over the world model's
// players and ball with the configured team name, and the clearing planner.
void create_world_objects(TCore* c);

// Creates the two with-ball assessors: the pass estimator as number 0, the
// shoot assessor as number 1.
void create_with_ball_assessors(TCore* c);

// The end of the program once the server has fallen silent: the life-cycle
// log lines, logging off, "(bye)" and the socket closed.
void shut_down(TCore* c);

#endif
