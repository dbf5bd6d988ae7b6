// The pass assessor with the ball at my feet: a typical world (ten
// teammates and eleven opponents in a spread formation), a crowded one
// (players of both teams packed round the ball, unknown players among
// them) and a worst case (twenty receivers ahead with known body
// directions, every candidate simulated to its end against 31 opponents
// far from the paths). Each iteration is a new cycle, so the view
// freshness answers are not served from the last iteration's cache.
#include <benchmark/benchmark.h>

#include "frame/core.h"
#include "frame/parser.h"
#include "frame/transfer.h"
#include "skills/est_pass.h"
#include "support/world_setup.h"
#include "world/world.h"

namespace {

enum World { TYPICAL, CROWDED, WORST };

TCore* make_core() {
  static TCore* c = nullptr;
  if (c != nullptr) return c;
  net = new TTransfer;
  parser = new TParser;
  c = new TCore;  // prints the formation loader's lines
  core = c;
  c->map = new TWorld_Model;
  script::set_ball_constants(c);
  return c;
}

void place(TPlayer& p, TPoint pos, float body) {
  p = TPlayer();
  p.pos = pos;
  p.body_theta = body;
  p.theta_known = true;
  p.pos_chance = p.vel_chance = 1;
}

void build(World w) {
  TCore* c = make_core();
  TWorld_Model* map = c->map;
  for (TPlayer& p : map->teammates) p = TPlayer();
  for (TPlayer& p : map->opponents) p = TPlayer();
  for (TPlayer& p : map->unknowns) p = TPlayer();
  map->n_unknowns = 0;
  script::set_in_play(c);
  c->parsed_inf.play_mode = PM_PLAY_ON;
  c->local_cycle = 100;
  TPlayer* me = script::play_as(c, 7);
  place(*me, TPoint(0, 0), 0);
  map->ball.pos = TPoint(0.5f, 0);
  map->ball.pos_chance = map->ball.vel_chance = 1;
  map->offside_line = 25;
  c->opp_goalie = 1;
  place(map->opponents[1], TPoint(50, 0), 180);
  map->opponents[1].goalie = 1;
  if (w == TYPICAL) {
    const TPoint mates[12] = {{}, {-50, 0}, {-30, -15}, {-32, -5}, {-32, 5}, {-30, 15}, {-10, 0},
                              {}, {-5, -20}, {15, 0}, {20, -15}, {20, 15}};
    for (int i = 1; i <= 11; ++i)
      if (i != 7) place(map->teammates[i], mates[i], 0);
    const TPoint opps[12] = {{}, {50, 0}, {30, -15}, {28, -5}, {28, 5}, {30, 15}, {10, 0},
                             {8, -12}, {8, 12}, {-8, 2}, {-15, -15}, {-15, 15}};
    for (int i = 2; i <= 11; ++i) place(map->opponents[i], opps[i], 180);
  } else if (w == CROWDED) {
    for (int i = 2; i <= 11; ++i)
      if (i != 7) place(map->teammates[i], TPoint(-3 + 2.0f * i, (i % 3 - 1) * 6.0f), 0);
    for (int i = 2; i <= 21; ++i) place(map->opponents[i], TPoint(-6 + 1.5f * i, ((i % 5) - 2) * 3.0f), 180);
    map->n_unknowns = 8;
    for (int u = 0; u < 8; ++u) place(map->unknowns[u], TPoint(2 + u * 2.0f, (u % 2 ? 4.0f : -4.0f)), 180);
  } else {
    for (int i = 2; i <= 21; ++i)
      if (i != 7) place(map->teammates[i], TPoint(5 + (i % 5) * 4.0f, -24 + (i % 9) * 6.0f), 45.0f * i);
    for (int i = 2; i <= 21; ++i) place(map->opponents[i], TPoint(-40 + (i % 2) * 2.0f, -30 + i * 2.5f), 180);
    map->n_unknowns = 10;
    for (int u = 0; u < 10; ++u) place(map->unknowns[u], TPoint(-45, -30 + u * 6.0f), 180);
  }
}

void look_all_round(TCore* c) {
  const int s = TNeck_Manager::ring_slot(c->local_cycle);
  const int s1 = TNeck_Manager::ring_slot(c->local_cycle - 1);
  c->neck_manager.view_dirs[s] = {0, c->local_cycle};
  c->neck_manager.view_widths[s] = {180, c->local_cycle};
  c->neck_manager.view_dirs[s1] = {180, c->local_cycle - 1};
  c->neck_manager.view_widths[s1] = {180, c->local_cycle - 1};
}

void run(benchmark::State& state, World w) {
  build(w);
  TCore* c = core;
  static TEstimated_Pass* pass = new TEstimated_Pass;
  for (auto _ : state) {
    ++c->local_cycle;
    look_all_round(c);
    pass->assess();
    benchmark::DoNotOptimize(pass->final_proposal.chance);
  }
  state.counters["paths"] = static_cast<double>(pass->paths.size());
  state.counters["opponents"] = static_cast<double>(pass->opponents.size());
}

void BM_PassAssessTypical(benchmark::State& state) { run(state, TYPICAL); }
void BM_PassAssessCrowded(benchmark::State& state) { run(state, CROWDED); }
void BM_PassAssessWorst(benchmark::State& state) { run(state, WORST); }

BENCHMARK(BM_PassAssessTypical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassAssessCrowded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassAssessWorst)->Unit(benchmark::kMicrosecond);

}  // namespace
