// The older ball estimator: positions and velocities from a sight, from two
// sights, dead reckoning by server cycles, and the ball that should have
// been seen.

#include <gtest/gtest.h>

#include <cmath>

#include "frame/core.h"
#include "support/core_fixture.h"
#include "support/world_setup.h"

namespace {

using script::Player_Fixture;

const float DEG = 3.14159265358979323846f / 180.0f;

class Old_Ball : public Player_Fixture {
 protected:
  void SetUp() override {
    Player_Fixture::SetUp();
    script::set_in_play(c);
    c->local_cycle = 100;
    c->server_cycle = 100;
    me = map->me;
    me->pos = TPoint(0, 0);
    me->pos_chance = 1;
    me->body_theta = 0;
    me->neck_theta = 30;
    me->head_theta = 30;
  }
  void sight(int t, float dir, float dist) {
    c->server_cycle = t;
    c->inf.see.time = t;
    c->inf.see.time_ = c->local_cycle;
    c->inf.see.ball = Ball_Info();
    c->inf.see.ball.seen = true;
    c->inf.see.ball.dir = dir;
    c->inf.see.ball.dist = dist;
  }
  TPlayer* me = nullptr;
};

TEST_F(Old_Ball, SightWithChangeData) {
  sight(100, 10, 10);
  c->inf.see.ball.dist_chg_known = c->inf.see.ball.dir_chg_known = true;
  c->inf.see.ball.dist_chg = -1;
  me->vel = TPoint(0.2f, 0);
  map->set_ball_position_with_see();
  EXPECT_NEAR(map->ball.pos.x, 10 * std::cos(40 * DEG), 1e-4);
  EXPECT_NEAR(map->ball.pos.y, 10 * std::sin(40 * DEG), 1e-4);
  EXPECT_NEAR(map->ball.vel.x, -std::cos(40 * DEG) + 0.2f, 1e-4);
  EXPECT_NEAR(map->ball.vel.y, -std::sin(40 * DEG), 1e-4);
  EXPECT_FLOAT_EQ(map->ball.pos_chance, 1);
  EXPECT_FLOAT_EQ(map->ball.vel_chance, 1);
  EXPECT_EQ(map->ball.pos_cycle, 100);
  EXPECT_EQ(map->ball.vel_cycle, 100);
}

// Two sights two cycles apart, 3 m between them along the head direction:
// the velocity at the second is the decayed motion between them.
TEST_F(Old_Ball, VelocityFromTwoSights) {
  sight(100, 0, 10);
  map->set_ball_position_with_see();
  sight(102, 0, 13);
  map->set_ball_position_with_see();
  const float d = c->ball_decay;
  const float speed = 3 * d * d / (1 + d);
  EXPECT_NEAR(map->ball.vel.x, speed * std::cos(30 * DEG), 1e-4);
  EXPECT_NEAR(map->ball.vel.y, speed * std::sin(30 * DEG), 1e-4);
  EXPECT_FLOAT_EQ(map->ball.vel_chance, 1);
  // A third sight far off the line the first two gave: it was kicked.
  sight(103, 0, 25);
  map->set_ball_position_with_see();
  EXPECT_FLOAT_EQ(map->ball.vel_chance, 0);
}

TEST_F(Old_Ball, DeadReckoningToTheServerCycle) {
  map->ball.pos = TPoint(5, 5);
  map->ball.vel = TPoint(1, 0);
  map->ball.pos_cycle = map->ball.vel_cycle = 100;
  map->ball.pos_chance = map->ball.vel_chance = 1;
  c->server_cycle = 102;
  map->set_ball_position_with_estimate();
  const float d = c->ball_decay;
  EXPECT_NEAR(map->ball.pos.x, 5 + 1 + d, 1e-4);
  EXPECT_NEAR(map->ball.vel.x, d * d, 1e-4);
  EXPECT_EQ(map->ball.pos_cycle, 102);
  EXPECT_NEAR(map->ball.vel_chance, 0.81f, 1e-5);
  EXPECT_NEAR(map->ball.pos_chance, 0.9f, 1e-5);
  EXPECT_TRUE(logged("error: why last cycle we didn't update the ball position?"));

  // A velocity newer than the position is reported and put back.
  map->ball.vel_cycle = 105;
  c->server_cycle = 103;
  map->set_ball_position_with_estimate();
  EXPECT_TRUE(logged("error: The ball vel_cycle is bigger than the pos_cycle"));
  EXPECT_EQ(map->ball.vel_cycle, 103);

  // A gap of thousands of cycles is not walked cycle by cycle.
  c->server_cycle = 100000;
  map->set_ball_position_with_estimate();
  EXPECT_EQ(map->ball.pos_cycle, 100000);
  EXPECT_TRUE(std::isfinite(map->ball.pos.x));
}

TEST_F(Old_Ball, BallThatShouldHaveBeenSeen) {
  const struct {
    TPoint ball;
    bool in_sight;
  } rows[] = {
      {TPoint(20 * std::cos(30 * DEG), 20 * std::sin(30 * DEG)), true},  // straight along the head
      {TPoint(0, -10), false},                                            // 120 degrees off
      {TPoint(10 * std::cos(70 * DEG), 10 * std::sin(70 * DEG)), false},  // in view, near its edge
      {TPoint(-2, 0), true},                                              // close behind
      {TPoint(-2.8f, 0), false},
  };
  map->ball.pos_chance = 1;
  for (const auto& row : rows) {
    map->ball.pos = row.ball;
    EXPECT_EQ(map->ball_must_be_in_sight_with_no_care(), row.in_sight) << row.ball.x << " " << row.ball.y;
  }
  map->ball.pos_chance = 0;
  map->ball.pos = rows[0].ball;
  EXPECT_FALSE(map->ball_must_be_in_sight_with_no_care());

  // A sight at server cycle 100 without the ball in it, the ball last seen
  // at 90: in the cycle right after that sight both chances drop; a cycle
  // later they are kept.
  for (int now : {101, 102}) {
    SCOPED_TRACE(now);
    map->ball.pos_chance = map->ball.vel_chance = 1;
    map->ball.old_sight_cycle = 90;
    map->ball.pos_cycle = map->ball.vel_cycle = now;
    c->server_cycle = now;
    c->inf.see.time = 100;
    c->inf.see.time_ = c->local_cycle - 1;
    c->inf.see.ball = Ball_Info();
    map->set_ball_position();
    EXPECT_FLOAT_EQ(map->ball.pos_chance, now == 101 ? 0 : 1);
    EXPECT_FLOAT_EQ(map->ball.vel_chance, now == 101 ? 0 : 1);
  }
}

}  // namespace
