// The kick primitive and the geometric tests of the kick skills, checked
// against the server's kick model (support/kick_physics): the ball leaves
// the foot with the velocity the caller asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frame/core.h"
#include "frame/utils.h"
#include "support/kick_scene.h"
#include "support/scene.h"
#include "world/world.h"

namespace {

using scene::len;
using scene::norm_deg;

float dir_of(TPoint v) { return scene::deg(std::atan2(v.y, v.x)); }

class Do_Kick_Test : public script::Kick_Fixture {};

TEST_F(Do_Kick_Test, BallLeavesWithTheWantedVelocity) {
  struct Row {
    const char* name;
    float ball_dist, ball_dir;  // relative to my body
    TPoint ball_vel;            // in my body frame
    TPoint my_vel;              // in my body frame
    float want_dir, want_speed;
  };
  const Row rows[] = {
      {"resting ball ahead", 0.6f, 0, {0, 0}, {0, 0}, 0, 1.5f},
      {"resting ball at the side, kicked across", 0.7f, 90, {0, 0}, {0, 0}, -45, 1.0f},
      {"ball rolling toward me", 0.6f, 10, {-0.5f, 0.2f}, {0, 0}, 20, 1.2f},
      {"ball rolling across while I run", 0.8f, -60, {0.1f, 0.6f}, {0.4f, 0.1f}, 170, 0.8f},
      {"direction given beyond 180", 0.5f, 30, {0.2f, 0}, {0, 0}, 200, 1.0f},
      {"stopping a slow ball", 0.6f, 0, {0.3f, -0.2f}, {0, 0}, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    c->local_cycle += 1;
    ball.pos = at(row.ball_dist, row.ball_dir);
    ball.vel = rel(len(row.ball_vel), dir_of(row.ball_vel));
    me.vel = rel(len(row.my_vel), dir_of(row.my_vel));
    sync();
    bool ok = false;
    float power = -1, dir = 999;
    ASSERT_EQ(c->do_kick(row.want_dir, row.want_speed, 1.0f, &ok, &power, &dir, false), 1);
    EXPECT_TRUE(ok);
    EXPECT_LE(power, c->maxpower);
    EXPECT_GE(dir, -180.0f);
    EXPECT_LE(dir, 180.0f);
    ASSERT_TRUE(apply_kick());
    const TPoint got = to_body(ball.vel);
    const TPoint want = scene::polar(row.want_speed, row.want_dir);
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
  }
}

TEST_F(Do_Kick_Test, DistanceFactorScalesTheSpeed) {
  ball.pos = at(0.6f, 0);
  sync();
  ASSERT_EQ(c->do_kick(0, 0.5f, 3.0f, nullptr, nullptr, nullptr, false), 1);
  ASSERT_TRUE(apply_kick());
  EXPECT_NEAR(len(ball.vel), 1.5f, 0.01f);
}

// Beyond the largest power the kick still sends the ball along the wanted
// direction, as fast as one kick can: the velocities within reach lie on a
// circle round the ball's own velocity.
TEST_F(Do_Kick_Test, BeyondThePowerLimitTheBallKeepsTheWantedDirection) {
  struct Row {
    const char* name;
    TPoint ball_vel;  // body frame
    float want_dir, want_speed;
  };
  const Row rows[] = {
      {"rolling across the wanted line", {0.2f, 1.0f}, 0, 2.6f},
      {"rolling against the wanted line", {-1.0f, 0.3f}, 0, 2.0f},
      {"rolling with the wanted line, too fast for the cap", {1.2f, -0.5f}, 30, 4.0f},
      // The wanted ray at 180 and the points found on it at -179.99...:
      // one direction.
      {"wanted straight back, across the seam", {-1.0f, 0.3f}, 180, 3.5f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    c->local_cycle += 1;
    ball.pos = at(0.7f, 40);
    ball.vel = rel(len(row.ball_vel), dir_of(row.ball_vel));
    sync();
    bool ok = false;
    float power = 0;
    ASSERT_EQ(c->do_kick(row.want_dir, row.want_speed, 1.0f, &ok, &power, nullptr, false), 1);
    EXPECT_TRUE(ok);
    ASSERT_TRUE(apply_kick());
    const TPoint got = to_body(ball.vel);
    EXPECT_NEAR(norm_deg(dir_of(got) - row.want_dir), 0, 0.3f);
    EXPECT_LT(len(got), row.want_speed);
    EXPECT_GT(len(got), 0.5f);
  }
}

TEST_F(Do_Kick_Test, BrakingKicksGoAgainstTheBallsMotion) {
  ball.pos = at(0.9f, 120);  // a poor kick rate
  // dist 0 with a fast ball: the hardest kick straight against its motion;
  // the motion's direction 10 degrees gives -170, not 190.
  ball.vel = rel(2.5f, 10);
  sync();
  bool ok = false;
  EXPECT_EQ(c->do_kick(45, 0, 1.0f, &ok, nullptr, nullptr, false), 1);
  EXPECT_TRUE(ok);
  EXPECT_STREQ(c->body_cmd.text, "(kick 100.0 -170.0)");

  // Wanted backward while the ball runs fast forward: no velocity along the
  // wanted ray is in reach, so the ball is braked and ok reports it.
  c->local_cycle += 1;
  ball.pos = at(0.6f, 0);
  ball.vel = rel(2.5f, 5);
  sync();
  EXPECT_EQ(c->do_kick(180, 1.0f, 1.0f, &ok, nullptr, nullptr, false), 1);
  EXPECT_FALSE(ok);
  EXPECT_STREQ(c->body_cmd.text, "(kick 100.0 -175.0)");
  const float before = len(ball.vel);
  ASSERT_TRUE(apply_kick());
  EXPECT_LT(len(ball.vel), before - 2.0f);
}

TEST_F(Do_Kick_Test, TestModeComputesWhatTheKickWouldSend) {
  ball.pos = at(0.6f, -20);
  ball.vel = rel(0.4f, 70);
  sync();
  bool ok = false;
  float p_test = 0, d_test = 0, p_real = 0, d_real = 0;
  EXPECT_EQ(c->do_kick(15, 1.7f, 1.0f, &ok, &p_test, &d_test, true), 3);
  EXPECT_NE(c->body_cmd.cycle, c->local_cycle);
  EXPECT_EQ(c->do_kick(15, 1.7f, 1.0f, &ok, &p_real, &d_real, false), 1);
  EXPECT_EQ(p_test, p_real);
  EXPECT_EQ(d_test, d_real);
  EXPECT_EQ(c->body_cmd.power, p_real);
}

TEST_F(Do_Kick_Test, ErrorsQueueNothing) {
  struct Row {
    const char* name;
    void (*spoil)(TCore*, TWorld_Model*);
    float dist;
    const char* error;
  };
  const Row rows[] = {
      {"ball position unknown", [](TCore*, TWorld_Model* m) { m->ball.pos_chance = 0.3f; }, 1.0f,
       "error: dokick: I want to kick but ball is not kickable!"},
      {"ball owned by another player", [](TCore* c, TWorld_Model*) { c->ball_owner = 3; }, 1.0f,
       "error: dokick: I want to kick but ball is not kickable!"},
      {"kick rate zero", [](TCore* c, TWorld_Model*) { c->kick_power_rate = 0; }, 1.0f,
       "error: dokick : how I must shoot when ball kick rate is zero?!"},
      {"speed not a number", [](TCore*, TWorld_Model*) {}, std::numeric_limits<float>::quiet_NaN(),
       "error: dokick: the wanted ball speed is not a number!"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    script::core_log_lines().clear();
    c->kick_power_rate = params.kick_power_rate;
    ball.pos = at(0.6f, 0);
    sync();
    row.spoil(c, map);
    bool ok = false;
    EXPECT_EQ(c->do_kick(0, row.dist, 1.0f, &ok, nullptr, nullptr, false), 0);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(kick_queued());
    EXPECT_TRUE(logged(row.error));
  }
}

TEST_F(Do_Kick_Test, MovementCorrectionAddsMyDrift) {
  me.body = 90;
  me.vel = TPoint(0.3f, 0);  // to my right in the body frame: (0, -0.3)
  sync();
  float dir = 0, dist = 0.5f;
  c->player_movement_correction(&dir, &dist);
  EXPECT_NEAR(dir, dir_of(TPoint(0.5f, -0.3f)), 1e-3);
  EXPECT_NEAR(dist, len(TPoint(0.5f, -0.3f)), 1e-4);
}

TEST_F(Do_Kick_Test, StraightKickTest) {
  const float close = c->turnball_close_margin;  // 0.49
  struct Row {
    const char* name;
    float ball_dist, ball_dir, target_dir, end_dist;
    bool straight;
  };
  const Row rows[] = {
      {"away from me", 0.6f, 0, 0, 0.95f, true},
      {"through my centre", 0.8f, 0, 180, 0.651f, false},
      {"round the front, wide of me", 0.8f, 0, 40, 0.9f, true},
      {"across my front, close to me", 0.6f, 60, -60, 0.6f, false},
      {"ball already at the end point", 0.651f, 20, 20, 0.651f, true},
      {"ball at the end point inside the margin", 0.4f, 20, 20, 0.4f, false},
      {"ball at my centre", 0, 0, 90, 0.651f, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ball.pos = at(row.ball_dist, row.ball_dir);
    sync();
    EXPECT_EQ(c->is_straight_kick(row.target_dir, row.end_dist, close), row.straight);
  }
}

TEST_F(Do_Kick_Test, HardKickCollisionTest) {
  ball.pos = at(0.5f, 0);
  sync();
  TPoint next;
  bool ok = false;
  // Back through me at 0.5 m per cycle: the ball ends on my centre.
  EXPECT_TRUE(c->is_hard_kick_coll(me.body + 180, &next, 0.5f, &ok));
  EXPECT_TRUE(ok);
  EXPECT_NEAR(next.x, me.pos.x, 0.02f);
  EXPECT_NEAR(next.y, me.pos.y, 0.02f);
  EXPECT_FALSE(c->is_hard_kick_coll(me.body, &next, 1.5f, &ok));
  EXPECT_NEAR(len(next - me.pos), 2.0f, 0.02f);
  EXPECT_FALSE(kick_queued());
}

}  // namespace
