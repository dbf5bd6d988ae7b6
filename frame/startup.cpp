#include "frame/startup.h"

#include "frame/core.h"
#include "frame/encrypt.h"
#include "skills/clear.h"
#include "world/world.h"

void create_world_objects(TCore* c) {
  c->map = new TWorld_Model;
  c->map->ball.set_conf_param(1.0f, 0.9f, 0.5f);
  c->map->ball.set_speed_param(c->ball_speed_max, c->ball_decay);
  c->map_encrypt = new TMap_Encrypt(c->map->teammates, c->map->opponents, &c->map->ball, c->team_name);
  c->clear_main = new TClear_Main;
}
