// The clearing planner: its reach table, the acceptance line at the front of
// our penalty area, directions skipped as unseen or impossible to kick along,
// and repeated searches on an unchanged world.

#include <gtest/gtest.h>

#include <cmath>

#include "frame/core.h"
#include "skills/clear.h"
#include "support/core_fixture.h"

namespace {

using script::Player_Fixture;

class Clear : public Player_Fixture {
 protected:
  void SetUp() override {
    Player_Fixture::SetUp();
    c->local_cycle = 20;
    me = map->me;
    me->pos_chance = 1;
    me->body_theta = 0;
    map->ball.pos_chance = 1;
    map->ball.vel_chance = 1;
    clear = std::make_unique<TClear_Main>(*c);
  }

  // Sights of the last cycles covered every direction from -180 to 180.
  void seen_everywhere() {
    const float dirs[3] = {0, -120, 120};
    for (int k = 0; k < 3; k++) {
      const int t = c->local_cycle - k;
      c->neck_manager.view_dirs[TNeck_Manager::ring_slot(t)] = {dirs[k], t};
      c->neck_manager.view_widths[TNeck_Manager::ring_slot(t)] = {180, t};
    }
  }
  // The ball lies at dist in front of (or behind, for a negative dist) me.
  void ball_at(float dist, TPoint vel) {
    map->ball.pos = me->pos + TPoint(dist, 0);
    map->ball.vel = vel;
  }
  void opponent(int slot, TPoint pos) {
    map->opponents[slot].pos = pos;
    map->opponents[slot].pos_chance = 1;
  }

  TPlayer* me = nullptr;
  std::unique_ptr<TClear_Main> clear;
};

TEST_F(Clear, ReachTableFromTheDefaults) {
  const struct {
    int n;
    float radius, speed;
  } rows[] = {{0, 1.085f, 0}, {1, 1.085f, 0}, {2, 1.685f, 0.24f}, {3, 2.525f, 0.336f}, {4, 3.461f, 0.3744f}};
  for (const auto& row : rows) {
    EXPECT_NEAR(clear->table[row.n].radius, row.radius, 1e-4) << row.n;
    EXPECT_NEAR(clear->table[row.n].speed, row.speed, 1e-4) << row.n;
  }
  // Every later cycle adds at most player_accel_max.
  for (int n = 2; n <= CLEAR_MAX_CYCLES; n++)
    EXPECT_LE(clear->table[n].radius - clear->table[n - 1].radius, c->player_accel_max + 1e-5f);
}

// A disk 3 m from the ball reaches it after four cycles, not after three;
// counts beyond the table keep its last entry.
TEST_F(Clear, OpponentDiskGrowsCycleByCycle) {
  opponent(4, TPoint(10, 3));
  clear->set_all_opponents();
  ASSERT_EQ(clear->opponents.size(), 1u);
  for (int n = 1; n <= 3; n++) clear->enlarge_opponents();
  EXPECT_FALSE(clear->opponent_blocked(TPoint(10, 0)));
  clear->enlarge_opponents();
  EXPECT_TRUE(clear->opponent_blocked(TPoint(10, 0)));

  Clear_Est_Opponent e(4, false);
  float speed = -1;
  clear->opp_enlarge(0, &speed, &e);
  EXPECT_FLOAT_EQ(speed, -1);
  clear->opp_enlarge(CLEAR_MAX_CYCLES + 5, &speed, &e);
  EXPECT_FLOAT_EQ(e.radius, clear->table[CLEAR_MAX_CYCLES].radius);

  clear->normalize_opponents();
  EXPECT_FLOAT_EQ(clear->opponents[0].radius, c->kickable_area);
  EXPECT_EQ(clear->opponents[0].count, 0);
}

// The line is the front of our penalty area along the field's length
// (-36 with the defaults). From deep in our half a free clearance ends
// between -36 and the opponents' half and counts all its 30 cycles; the
// first direction beyond the line wins over the equal later ones.
TEST_F(Clear, AcceptanceLineIsTheFrontOfOurPenaltyArea) {
  EXPECT_FLOAT_EQ(clear->acceptance_line(), -36.0f);
  seen_everywhere();
  me->pos = TPoint(-48, 0);
  ball_at(0.6f, TPoint(0, 0));
  const Clear_Info info = clear->get_best_clear_info();
  ASSERT_EQ(info.cycles, CLEAR_MAX_CYCLES);
  EXPECT_GT(info.max_travel_point.x, -36.0f);
  EXPECT_LT(info.max_travel_point.x, 16.0f);
  EXPECT_LT(info.dir, 0);
  EXPECT_GT(info.speed, 2.0f);
  // The direction ten degrees nearer -90 (aimed from the ball at the point
  // 10 m from me) ends short of the line.
  const float a = (info.dir - 10) * 3.14159265f / 180;
  const TPoint aim = me->pos + TPoint(10 * std::cos(a), 10 * std::sin(a)) - map->ball.pos;
  const float travel = info.speed * (1 - std::pow(c->ball_decay, CLEAR_MAX_CYCLES)) / (1 - c->ball_decay);
  EXPECT_LT(map->ball.pos.x + travel * aim.x / std::hypot(aim.x, aim.y), -36.0f);
}

TEST_F(Clear, NothingSeenLatelyNoClearance) {
  me->pos = TPoint(-30, 0);
  ball_at(0.6f, TPoint(0, 0));
  const Clear_Info info = clear->get_best_clear_info();
  EXPECT_EQ(info.cycles, -1);
}

// A fast ball across the wanted direction, kicked from the back edge of the
// kickable area: directions whose crossing part one kick cannot cancel are
// passed over, and so are those against the ball's run that one kick cannot
// even turn round; the first that can be kicked along (60) wins, at the
// kick's speed plus the ball's own along it.
TEST_F(Clear, DirectionsAcrossAFastBallArePassedOver) {
  seen_everywhere();
  me->pos = TPoint(-30, 0);
  ball_at(-1.08f, TPoint(0, 2));
  const Clear_Info info = clear->get_best_clear_info();
  ASSERT_EQ(info.cycles, CLEAR_MAX_CYCLES);
  EXPECT_FLOAT_EQ(info.dir, 60);
  const TPoint aim = me->pos + TPoint(5, 8.660254f) - map->ball.pos;
  const float along = 2 * aim.y / std::hypot(aim.x, aim.y);
  const float across = 2 * aim.x / std::hypot(aim.x, aim.y);
  const float k = map->ball.get_kick_rate(1.08f, 180) * c->maxpower;
  EXPECT_NEAR(info.speed, along + std::sqrt(k * k - across * across), 1e-3);
}

// A ball already rolling fast toward the opponents' half: its own speed
// along the clearance and the kick's together exceed what the server lets a
// ball have. The plan keeps to ball_speed_max, and its travel point is where
// a ball kicked that fast ends.
TEST_F(Clear, PlannedSpeedStaysWithinTheBallsMaximum) {
  seen_everywhere();
  me->pos = TPoint(-48, 0);
  ball_at(0.4f, TPoint(0.5f, -1.4f));
  const Clear_Info info = clear->get_best_clear_info();
  ASSERT_GT(info.cycles, 0);
  EXPECT_LE(info.speed, c->ball_speed_max);
  const float d = c->ball_decay;
  const float travel = info.speed * (1 - std::pow(d, info.cycles)) / (1 - d);
  const TPoint run = info.max_travel_point - map->ball.pos;
  EXPECT_NEAR(std::hypot(run.x, run.y), travel, 1e-3);
}

// Opponents blocking the straight lines: the chosen ball never passes within
// an opponent's reach, and a second search on the same world gives the same
// answer without growing the opponent list.
TEST_F(Clear, RepeatedSearchGivesTheSameAnswer) {
  seen_everywhere();
  me->pos = TPoint(-40, 0);
  ball_at(0.6f, TPoint(0, 0));
  opponent(2, TPoint(-30, -8));
  opponent(5, TPoint(-28, 4));
  map->n_unknowns = 1;
  map->unknowns[0].pos = TPoint(-32, -14);
  const Clear_Info first = clear->get_best_clear_info();
  const size_t entries = clear->opponents.size();
  EXPECT_EQ(entries, 3u);
  const Clear_Info second = clear->get_best_clear_info();
  EXPECT_EQ(clear->opponents.size(), entries);
  EXPECT_EQ(first.cycles, second.cycles);
  EXPECT_FLOAT_EQ(first.dir, second.dir);
  ASSERT_GT(first.cycles, 0);
  EXPECT_EQ(clear->get_max_clear_cycles(), first.cycles);
  EXPECT_EQ(clear->get_clear_max_travel_point(), first.max_travel_point);
}

TEST_F(Clear, BaseAnswersNothing) {
  TClear base(*c);
  EXPECT_EQ(base.get_best_clear_info().max_travel_point, TPoint(0, 0));
  EXPECT_EQ(base.get_max_clear_cycles(), 0);
  EXPECT_TRUE(base.opponent_blocked(TPoint(5, 5)));
}

}  // namespace
