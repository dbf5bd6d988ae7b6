// The shoot assessor near the opponents' goal, with eleven opponents known
// (the goalie on its line): the 29-target search, each target simulated
// cycle by cycle up to the goal line against every opponent.
#include <benchmark/benchmark.h>

#include "frame/core.h"
#include "frame/parser.h"
#include "frame/transfer.h"
#include "skills/shoot.h"
#include "support/world_setup.h"
#include "world/world.h"

namespace {

struct Scene {
  TCore* c = nullptr;
  TShoot shoot;
};

Scene& scene() {
  static Scene s;
  if (s.c != nullptr) return s;
  net = new TTransfer;
  parser = new TParser;
  s.c = new TCore;  // prints the formation loader's lines
  core = s.c;
  s.c->map = new TWorld_Model;
  script::set_ball_constants(s.c);
  script::set_in_play(s.c);
  s.c->local_cycle = 100;
  TPlayer* me = script::play_as(s.c, 9);
  me->pos = TPoint(36, 4);
  me->pos_chance = me->vel_chance = 1;
  s.c->map->ball.pos = TPoint(36.6f, 4);
  s.c->map->ball.pos_chance = s.c->map->ball.vel_chance = 1;
  const TPoint opponents[12] = {{},        {51.5f, 1}, {44, 6},  {45, -6}, {40, 12}, {41, -12},
                                {30, 0},   {33, 10},   {33, -8}, {25, 20}, {25, -20}, {20, 0}};
  for (int i = 1; i <= 11; ++i) {
    TPlayer& o = s.c->map->opponents[i];
    o.pos = opponents[i];
    o.body_theta = 180;
    o.theta_known = true;
    o.pos_chance = i == 1 ? 0.9f : 1;
    o.vel_chance = 1;
  }
  s.c->map->opponents[1].goalie = 1;
  s.c->opp_goalie = 1;
  const int slot = TNeck_Manager::ring_slot(s.c->local_cycle);
  s.c->neck_manager.view_dirs[slot] = {0, s.c->local_cycle};
  s.c->neck_manager.view_widths[slot] = {180, s.c->local_cycle};
  return s;
}

void BM_ShootAssess(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    s.shoot.assess();
    benchmark::DoNotOptimize(s.shoot.final_proposal.chance);
  }
}

BENCHMARK(BM_ShootAssess)->Unit(benchmark::kMicrosecond);

}  // namespace
