/*
 * Builds fixed pass scenes in the world model. build_pass_world clears every player record and
 * plays us as number 7 at the origin, with the ball 0.5 m ahead, the opponents' goalie at (50,0)
 * and the offside line at 25. It then adds one of five layouts of teammates, opponents and unknown
 * players. look_all_round records views toward 0 and 180 degrees, each 180 wide, in the ring slots
 * of this cycle and the one before.
 */
#include "support/pass_worlds.h"

#include <cmath>

#include "frame/core.h"
#include "support/world_setup.h"
#include "world/world.h"

namespace script {

namespace {

// A player seen this cycle at pos facing body.
void place(TPlayer& p, TPoint pos, float body) {
  // The whole record is reset first, so nothing from an earlier scene is left behind.
  p = TPlayer();
  p.pos = pos;
  p.body_theta = body;
  p.theta_known = true;
  p.pos_chance = p.vel_chance = 1;
}

void build_typical(TWorld_Model* map) {
  // Index 0 is unused and index 7 is us, so their entries are skipped.
  const TPoint mates[12] = {{}, {-50, 0}, {-30, -15}, {-32, -5}, {-32, 5}, {-30, 15}, {-10, 0},
                            {}, {-5, -20}, {15, 0}, {20, -15}, {20, 15}};
  for (int i = 1; i <= 11; ++i)
    if (i != 7) place(map->teammates[i], mates[i], 0);
  const TPoint opps[12] = {{}, {50, 0}, {30, -15}, {28, -5}, {28, 5}, {30, 15}, {10, 0},
                           {8, -12}, {8, 12}, {-8, 2}, {-15, -15}, {-15, 15}};
  // Opponents start at 2, because number 1 is the goalie that build_pass_world places.
  for (int i = 2; i <= 11; ++i) place(map->opponents[i], opps[i], 180);
}

void build_crowded(TWorld_Model* map) {
  for (int i = 2; i <= 11; ++i)
    if (i != 7) place(map->teammates[i], TPoint(-3 + 2.0f * i, (i % 3 - 1) * 6.0f), 0);
  // For example, i = 2 gives an opponent at (-3, 0), and i = 3 gives one at (-1.5, 3).
  for (int i = 2; i <= 21; ++i) place(map->opponents[i], TPoint(-6 + 1.5f * i, ((i % 5) - 2) * 3.0f), 180);
  map->n_unknowns = 8;
  for (int u = 0; u < 8; ++u) place(map->unknowns[u], TPoint(2 + u * 2.0f, (u % 2 ? 4.0f : -4.0f)), 180);
}

void build_worst(TWorld_Model* map) {
  // Receivers 3 m apart in x from 1.5 to 10.5, 5 m apart across.
  int slot = 2;
  for (int row = 0; row < 5 && slot <= 21; ++row) {
    for (int col = 0; col < 4 && slot <= 21; ++col) {
      // Our own slot is skipped, so 19 receivers fill slots 2 to 21 and the last grid cell stays
      // empty.
      if (slot == 7) ++slot;
      place(map->teammates[slot], TPoint(1.5f + 3.0f * col, 5.0f * (row - 2)), 45.0f * slot);
      ++slot;
    }
  }
  // Opponent slots 2..21 and 21 unknown players 2 m apart in x from 1.5 to
  // 13.5, 3 m apart across, half a cell off the receivers' rows.
  map->n_unknowns = 21;
  for (int k = 0; k < 41; ++k) {
    // The first 20 go to opponents 2 to 21, and the other 21 go to unknowns 0 to 20.
    TPlayer& p = k < 20 ? map->opponents[k + 2] : map->unknowns[k - 20];
    // For example, k = 8 is in row 1, column 1: (3.5, -4.5).
    place(p, TPoint(1.5f + 2.0f * (k % 7), 3.0f * (k / 7 - 2.5f)), 180);
  }
}

void build_behind(TWorld_Model* map) {
  // Receivers on a grid 3 m to 12 m ahead, 5 m apart across.
  for (int i = 2; i <= 21; ++i)
    if (i != 7) place(map->teammates[i], TPoint(3 + (i % 4) * 3.0f, (i % 5 - 2) * 5.0f), 45.0f * i);
  // Opponent slots 2..21 and 21 unknown players on three half rings
  // behind the ball, about 1.2 m apart along each ring.
  map->n_unknowns = 21;
  // The rings are centred on the ball, so this needs the ball position that build_pass_world sets
  // before calling this function.
  const TPoint ball = map->ball.pos;
  const float radius[3] = {3.0f, 5.5f, 8.0f};
  const int count[3] = {8, 14, 19};
  int k = 0;
  for (int ring = 0; ring < 3; ++ring) {
    for (int j = 0; j < count[ring]; ++j, ++k) {
      TPlayer& p = k < 20 ? map->opponents[k + 2] : map->unknowns[k - 20];
      // The angles run from 90 to 270 degrees, on the ball's negative-x side; ring 0, j = 0 sits
      // at 101.25 degrees. 8 + 14 + 19 = 41 players fill every slot.
      const float a = (90 + 180.0f * (j + 0.5f) / count[ring]) * 3.14159265f / 180;
      place(p, ball + TPoint(radius[ring] * std::cos(a), radius[ring] * std::sin(a)), 0);
    }
  }
}

void build_spread(TWorld_Model* map) {
  for (int i = 2; i <= 21; ++i)
    if (i != 7) place(map->teammates[i], TPoint(5 + (i % 5) * 4.0f, -24 + (i % 9) * 6.0f), 45.0f * i);
  // Every opponent is put far down the negative-x side, from x -40 to -38.
  for (int i = 2; i <= 21; ++i) place(map->opponents[i], TPoint(-40 + (i % 2) * 2.0f, -30 + i * 2.5f), 180);
  map->n_unknowns = 10;
  for (int u = 0; u < 10; ++u) place(map->unknowns[u], TPoint(-45, -30 + u * 6.0f), 180);
}

}  // namespace

void build_pass_world(TCore* c, Pass_World w) {
  TWorld_Model* map = c->map;
  // Every record in all three groups is cleared, so slots a layout does not use stay empty.
  for (TPlayer& p : map->teammates) p = TPlayer();
  for (TPlayer& p : map->opponents) p = TPlayer();
  for (TPlayer& p : map->unknowns) p = TPlayer();
  map->n_unknowns = 0;
  set_in_play(c);
  c->parsed_inf.play_mode = PM_PLAY_ON;
  c->local_cycle = 100;
  TPlayer* me = play_as(c, 7);
  place(*me, TPoint(0, 0), 0);
  map->ball.pos = TPoint(0.5f, 0);
  map->ball.pos_chance = map->ball.vel_chance = 1;
  map->offside_line = 25;
  c->opp_goalie = 1;
  place(map->opponents[1], TPoint(50, 0), 180);
  map->opponents[1].goalie = 1;
  switch (w) {
    case Pass_World::typical: build_typical(map); break;
    case Pass_World::crowded: build_crowded(map); break;
    case Pass_World::worst: build_worst(map); break;
    case Pass_World::behind: build_behind(map); break;
    case Pass_World::spread: build_spread(map); break;
  }
}

void look_all_round(TCore* c) {
  // The ring slots for this cycle and the one before.
  const int s = TNeck_Manager::ring_slot(c->local_cycle);
  const int s1 = TNeck_Manager::ring_slot(c->local_cycle - 1);
  c->neck_manager.view_dirs[s] = {0, c->local_cycle};
  c->neck_manager.view_widths[s] = {180, c->local_cycle};
  c->neck_manager.view_dirs[s1] = {180, c->local_cycle - 1};
  c->neck_manager.view_widths[s1] = {180, c->local_cycle - 1};
}

}  // namespace script
