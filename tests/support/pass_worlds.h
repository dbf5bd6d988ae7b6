#ifndef TESTS_SUPPORT_PASS_WORLDS_H
#define TESTS_SUPPORT_PASS_WORLDS_H

// Worlds for the pass assessor, shared by its tests and its benchmark: we
// play as player 7 at (0, 0) with the ball at our feet, in play on.

class TCore;

namespace script {

enum class Pass_World {
  // Ten teammates and eleven opponents in a spread formation.
  typical,
  // Players of both teams packed round the ball, unknown players among them.
  crowded,
  // The most work of the worlds kept here (players of both teams packed
  // tighter still, about 1 m apart, cost up to half as much again): every teammate slot
  // (19 receivers and the pass to myself) on a grid up to 12 m ahead of
  // me, every opponent and unknown-player slot filled (42 opponent
  // entries) on a finer grid among them, so that nearly every path and
  // cycle is a candidate, the opponents near every target keep the values
  // low (few candidates can be left out for being worth no more than the
  // best so far) and stay near the ball's way.
  worst,
  // The worst case of a search that simulates every candidate: the
  // receivers close ahead, the opponent and unknown-player slots filled
  // and packed behind the ball, where each stays in the simulation of each
  // candidate to its end without reaching the ball.
  behind,
  // The first benchmark's worst case: the receivers further ahead and the
  // opponents far behind, out of every candidate's way.
  spread,
};

// Clears the players of c's world model and builds the world w (local
// cycle 100, opponent goalie in slot 1 at (50, 0), offside line at 25).
void build_pass_world(TCore* c, Pass_World w);

// The sights of this and the last local cycle cover every direction.
void look_all_round(TCore* c);

}  // namespace script

#endif
