/*
 * Builds the objects the core holds through pointers and ends the program on server loss; the say
 * codec is handed the world model's players and ball, so the world model must be created before
 * it.
 */
#include "frame/startup.h"

#include "frame/core.h"
#include "frame/encrypt.h"
#include "skills/clear.h"
#include "skills/est_pass.h"
#include "skills/shoot.h"
#include "world/world.h"

void create_world_objects(TCore* c) {
  c->map = new TWorld_Model;
  c->map->ball.set_conf_param(1.0f, 0.9f, 0.5f);
  c->map->ball.set_speed_param(c->ball_speed_max, c->ball_decay);
  // Needs c->map set just above, since the codec keeps pointers into its teammates, opponents and
  // ball.
  c->map_encrypt = new TMap_Encrypt(c->map->teammates, c->map->opponents, &c->map->ball, c->team_name);
  c->clear_main = new TClear_Main(*c);
}

void create_with_ball_assessors(TCore* c) {
  c->with_ball[0] = new TEstimated_Pass;
  c->with_ball[1] = new TShoot;
}

void shut_down(TCore* c) {
  c->rlog(1, "Server died!", true);
  c->rlog(1, "Shutting down the agent...", true);
  c->save_log = false;
  c->bye();
}
