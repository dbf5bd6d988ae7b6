// Blocking and the older interception search it relies on.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "frame/core.h"
#include "frame/utils.h"
#include "support/core_fixture.h"
#include "support/world_setup.h"

namespace {

using script::Player_Fixture;

class Block : public Player_Fixture {
 protected:
  void SetUp() override {
    Player_Fixture::SetUp();
    c->local_cycle = 30;
    script::set_in_play(c);
    me = map->me;
    me->pos_chance = 1;
    me->vel_chance = 1;
    me->body_theta = 0;
    me->head_theta = 0;
    me->theta_known = true;
    map->ball.pos_chance = 1;
    map->ball.vel_chance = 1;
  }
  void opponent(int unum, TPoint pos) {
    TPlayer& o = map->opponents[unum];
    o.pos = pos;
    o.pos_chance = 1;
    o.time = c->local_cycle;
    o.theta_known = true;
  }
  // The point block chose, from its trace line.
  bool block_point(TPoint* p) const {
    for (const std::string& line : script::core_log_lines())
      if (std::sscanf(line.c_str(), "log 55: block: point [ (%f) , (%f) ]", &p->x, &p->y) == 2) return true;
    return false;
  }
  float turn_toward(TPoint p) const { return get_normal_angle_deg(direction_deg(p - me->pos) - me->body_theta); }

  TPlayer* me = nullptr;
};

TEST_F(Block, OlderSearchRecords) {
  map->ball.pos = TPoint(10, 0);
  // An opponent 5 m from a still ball gets there in a handful of cycles.
  TPlayer& o = map->opponents[3];
  o.pos = TPoint(5, 0);
  Ball_Intercept_Info r = map->calc_player_best_point_to_ball(100, 50, TPoint(10, 0), TPoint(0, 0), o.pos,
                                                              TPoint(0, 0), 0, true, false);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.kind, 4);
  EXPECT_GE(r.cycles, 4);
  EXPECT_LE(r.cycles, 8);
  EXPECT_EQ(r.point, TPoint(10, 0));
  // Too few cycles: nothing found.
  r = map->calc_player_best_point_to_ball(100, 2, TPoint(10, 0), TPoint(0, 0), o.pos, TPoint(0, 0), 0, true, false);
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.kind, 0);
  EXPECT_EQ(r.cycles, 1000);
  // Kickable now.
  r = map->calc_player_best_point_to_ball(100, 50, TPoint(5.5f, 0), TPoint(0, 0), o.pos, TPoint(0, 0), 0, true,
                                          false);
  EXPECT_EQ(r.kind, 2);
  EXPECT_EQ(r.cycles, 0);
  // Input that is not a number.
  r = map->calc_player_best_point_to_ball(100, 50, TPoint(NAN, 0), TPoint(0, 0), o.pos, TPoint(0, 0), 0, true,
                                          false);
  EXPECT_FALSE(r.found);
  EXPECT_FALSE(map->calc_player_best_point_to_ball(0, true, 10).found);   // no slot 0
  EXPECT_FALSE(map->calc_player_best_point_to_ball(22, false, 10).found);  // nor 22
}

// A still ball 1.6 m straight ahead: one dash of mine brings it within
// reach (a one-cycle record); 3 m ahead two cycles are needed.
TEST_F(Block, CloseBallSearchRoundMyBody) {
  me->pos = TPoint(0, 0);
  map->ball.pos = TPoint(1.6f, 0);
  Ball_Intercept_Info r = map->calc_best_point_to_ball(100, 20);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.kind, 3);
  EXPECT_EQ(r.cycles, 1);
  EXPECT_GT(r.dash_power, 0);
  EXPECT_EQ(r.turn_angle, 360);
  map->ball.pos = TPoint(2.4f, 0);
  r = map->close_ball_interception(100);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.cycles, 2);
}

// The opponent gets to a ball near our goal long before me: I block at the
// point 1 m from the ball toward our goal.
TEST_F(Block, DangerousBallNearOurGoal) {
  map->ball.pos = TPoint(-40, 0);
  opponent(9, TPoint(-37, 0));
  me->pos = TPoint(-30, 12);
  c->block();
  EXPECT_TRUE(logged("log 55: block: dangerous condition"));
  TPoint p;
  ASSERT_TRUE(block_point(&p));
  EXPECT_NEAR(p.x, -41, 1e-3);
  EXPECT_NEAR(p.y, 0, 1e-3);
  ASSERT_EQ(c->body_cmd.cycle, c->local_cycle);
  EXPECT_EQ(c->body_cmd.kind, BODY_TURN);
  EXPECT_NEAR(c->body_cmd.dir, turn_toward(p), 0.1);
  EXPECT_EQ(c->neck_cmd.cycle, c->local_cycle);
}

// Far from our goal I stand on the ball's way to the goal, at the first
// point I reach in time, which lies between the ball and the goal.
TEST_F(Block, StandsInTheWayToOurGoal) {
  map->ball.pos = TPoint(0, 0);
  opponent(9, TPoint(3, 0));
  me->pos = TPoint(-10, 10);
  c->block();
  EXPECT_FALSE(logged("log 55: block: dangerous condition"));
  TPoint p;
  ASSERT_TRUE(block_point(&p));
  EXPECT_NEAR(p.y, 0, 1e-3);
  EXPECT_LT(p.x, -0.5f);
  EXPECT_GT(p.x, -20);
  // I get there in time, and not to the point 0.8 m nearer the ball.
  const int n0 = static_cast<int>(map->opponent_best_point_to_ball(9, 100).cycles);
  const int n = n0 + static_cast<int>(std::lround(-p.x / 0.8f));
  EXPECT_TRUE(map->calc_player_best_point_to_ball(100, n, p, TPoint(0, 0), me->pos, me->vel, 0, true, true).found);
  EXPECT_FALSE(map->calc_player_best_point_to_ball(100, n - 1, p + TPoint(0.8f, 0), TPoint(0, 0), me->pos, me->vel,
                                                   0, true, true)
                   .found);
  ASSERT_EQ(c->body_cmd.cycle, c->local_cycle);
  EXPECT_NEAR(c->body_cmd.dir, turn_toward(p), 0.1);
}

// A ball close to me, or an opponent no faster than me: go to the ball.
TEST_F(Block, GoesToTheBallWhenNotBehind) {
  map->ball.pos = TPoint(1.5f, 0);
  opponent(9, TPoint(4, 0));
  me->pos = TPoint(0, 0);
  c->block();
  TPoint p;
  EXPECT_FALSE(block_point(&p));
  EXPECT_EQ(c->body_cmd.cycle, c->local_cycle);
}

}  // namespace
