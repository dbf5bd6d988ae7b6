/*
 * Builds the agent's globals for tests: make_core_with_world creates the connection, parser and
 * core once and keeps the core in a static, so later calls return the same objects with whatever
 * state earlier tests left.
 */
#include "support/world_setup.h"

#include "frame/core.h"
#include "frame/parser.h"
#include "frame/transfer.h"
#include "world/world.h"

namespace script {

void set_ball_constants(TCore* c) {
  c->map->ball.set_conf_param(1.0f, 0.9f, 0.5f);
  c->map->ball.set_speed_param(c->ball_speed_max, c->ball_decay);
}

TCore* make_core_with_world() {
  static TCore* c = nullptr;
  if (c != nullptr) return c;
  net = new TTransfer;
  parser = new TParser;
  c = new TCore;
  core = c;
  c->map = new TWorld_Model;
  set_ball_constants(c);
  return c;
}

TPlayer* play_as(TCore* c, int unum) {
  c->inf.uniform = unum;
  // me points into teammates, so unum must be a valid index there.
  c->map->me = &c->map->teammates[unum];
  return c->map->me;
}

void set_in_play(TCore* c) {
  c->inf.side = 'l';
  c->inf.play_mode = PM_PLAY_ON;
  c->play_stopped = false;
  c->inf.sense.stamina = 4000;
  c->inf.sense.effort = 1.0f;
  c->inf.sense.view_width = NORMAL;
  c->inf.sense.view_quality = HIGH;
}

}  // namespace script
