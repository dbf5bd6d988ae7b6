#ifndef TESTS_SUPPORT_WORLD_SETUP_H
#define TESTS_SUPPORT_WORLD_SETUP_H

// Steps of the agent's set-up that the tests and benchmarks make on a core
// and world model of their own.

class TCore;
struct TPlayer;

namespace script {

// The ball's chance constants (1.0 fresh, x 0.9 per estimated cycle, known
// above 0.5) and its speed limits from the core's configuration, as the
// entry point sets them on the world model it creates.
void set_ball_constants(TCore* c);

// We play as player unum of our team: the uniform the core acts on and the
// world model's me, which is returned.
TPlayer* play_as(TCore* c, int unum);

// The process-wide connection, parser and core, created once, the core's
// world model with the ball's constants: the set-up the benchmarks share.
// The core's constructor prints the formation loader's lines.
TCore* make_core_with_world();

// Play on, with us on the left side: play not stopped, stamina 4000 at full
// effort, a normal-width view of high quality.
void set_in_play(TCore* c);

}  // namespace script

#endif
