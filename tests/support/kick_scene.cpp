/*
 * Keeps a true player and ball, moved by the physics reference, in step with the agent's world
 * model. sync copies the truth into the model with full confidence. apply_kick hands the kick the
 * agent queued this cycle to the reference. advance moves both objects one cycle, bumps both
 * clocks and ends with sync, so the model afterwards matches the moved scene.
 */
#include "support/kick_scene.h"

#include <cmath>

#include "frame/core.h"
#include "support/scene.h"
#include "support/world_setup.h"
#include "world/world.h"

namespace script {

void Kick_Fixture::SetUp() {
  Player_Fixture::SetUp();
  set_in_play(c);
  c->local_cycle = 100;
  c->server_cycle = 500;
  // The core itself is passed as the configuration, so the reference uses the same parameters as
  // the agent.
  params = physics::Params::from(*c);
  me.pos = TPoint(10, -5);
  me.body = 30;
}

TPoint Kick_Fixture::at(float dist, float dir) const { return me.pos + rel(dist, dir); }

TPoint Kick_Fixture::rel(float len, float dir) const { return scene::polar(len, me.body + dir); }

// Rotates by minus the body angle; with body 30, a vector pointing at 30 degrees turns into one
// along the body's x axis.
TPoint Kick_Fixture::to_body(TPoint v) const {
  const float a = scene::rad(-me.body);
  return TPoint(v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a));
}

TPoint Kick_Fixture::ball_rel() const { return to_body(ball.pos - me.pos); }

void Kick_Fixture::sync(bool vel_known) {
  TPlayer* p = map->me;
  p->pos = me.pos;
  p->vel = me.vel;
  p->body_theta = me.body;
  // The head points along the body, with neck and sensed head angle at 0.
  p->head_theta = me.body;
  p->neck_theta = 0;
  p->pos_chance = 1;
  p->vel_chance = 1;
  p->time = c->local_cycle;
  c->inf.sense.speed = scene::len(me.vel);
  c->inf.sense.head_angle = 0;
  TBall& b = map->ball;
  b.pos = ball.pos;
  b.vel = ball.vel;
  b.pos_chance = 1;
  // When vel_known is false, the ball's velocity is still written but marked as unknown.
  b.vel_chance = vel_known ? 1 : 0;
  const TPoint r = ball.pos - me.pos;
  b.dist = scene::len(r);
  // The ball's direction relative to the body, normalised to [-180, 180].
  b.body_rel_dir = scene::norm_deg(scene::deg(std::atan2(r.y, r.x)) - me.body);
  c->ball_owner = c->inf.uniform;
}

bool Kick_Fixture::kick_queued() const { return c->body_cmd.cycle == c->local_cycle && c->body_cmd.kind == BODY_KICK; }

bool Kick_Fixture::apply_kick() {
  float power = 0;
  float dir = 0;
  // Nothing is applied when the queued command belongs to another cycle or its text is not a kick.
  if (!kick_queued() || !physics::parse_kick(c->body_cmd.text, &power, &dir)) return false;
  return physics::kick(params, me, ball, power, dir);
}

void Kick_Fixture::advance(bool vel_known) {
  physics::step(params, ball);
  physics::step(params, me);
  c->local_cycle += 1;
  c->server_cycle += 1;
  sync(vel_known);
}

}  // namespace script
