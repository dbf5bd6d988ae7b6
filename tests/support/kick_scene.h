#ifndef TESTS_SUPPORT_KICK_SCENE_H
#define TESTS_SUPPORT_KICK_SCENE_H

// A player with the ball at its feet, kept in step with the kick physics
// reference: the scene is written into the world model, the kick the agent
// queues is applied by the reference, and a cycle of movement advances both.

#include "support/core_fixture.h"
#include "support/kick_physics.h"

namespace script {

class Kick_Fixture : public Player_Fixture {
 protected:
  void SetUp() override;

  // The point dist metres from me in direction dir relative to my body.
  TPoint at(float dist, float dir) const;
  // A vector of length len in direction dir relative to my body.
  TPoint rel(float len, float dir) const;
  // v in my body frame.
  TPoint to_body(TPoint v) const;
  // The ball relative to me in my body frame.
  TPoint ball_rel() const;

  // Writes the true scene into the agent's world model: my position,
  // velocity and body direction, the ball's position and (when vel_known)
  // velocity, the ball mine.
  void sync(bool vel_known = true);
  // The kick queued in this cycle, applied to the true ball; false when no
  // kick is queued.
  bool apply_kick();
  // One cycle of movement for ball and player, the next local and server
  // cycle, and the new scene written into the world model.
  void advance(bool vel_known = true);
  bool kick_queued() const;

  physics::Params params;
  physics::Player me;
  physics::Ball ball;
};

}  // namespace script

#endif
