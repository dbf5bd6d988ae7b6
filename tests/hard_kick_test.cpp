// Hard kicks and passes, checked against the server's kick model
// (support/kick_physics): the strategies of smart_kick_hard_abs, the
// two-kick plan, the hard kick's state over consecutive cycles, and a pass
// that arrives with the wanted speed.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/core.h"
#include "frame/utils.h"
#include "skills/kick.h"
#include "support/kick_scene.h"
#include "support/scene.h"
#include "world/world.h"

namespace {

using scene::len;
using scene::norm_deg;

float dir_of(TPoint v) { return scene::deg(std::atan2(v.y, v.x)); }

class Hard_Kick_Test : public script::Kick_Fixture {
 protected:
  void SetUp() override {
    Kick_Fixture::SetUp();
    c->hard_kick_cycle = -100;
  }
};

TEST_F(Hard_Kick_Test, PreconditionsAndUnknownModes) {
  struct Row {
    const char* name;
    float ball_dist;
    float ball_chance;
    const char* error;
  };
  const Row rows[] = {
      {"ball position unknown", 0.6f, 0.3f, "error: must shoot but I don't know ball position!"},
      {"ball out of reach", 2.0f, 1, "error: how shoot when ball is not kickable?"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ball.pos = at(row.ball_dist, 0);
    sync();
    map->ball.pos_chance = row.ball_chance;
    EXPECT_EQ(c->smart_kick_hard_abs(me.body, KICK_STRAIGHT, 2, TURN_CW), 0);
    EXPECT_TRUE(logged(row.error));
    EXPECT_FALSE(kick_queued());
  }
  ball.pos = at(0.6f, 0);
  sync();
  EXPECT_EQ(c->smart_kick_hard_abs(me.body, static_cast<Kick_Mode>(5), 2, TURN_CW), 0);
  EXPECT_NE(c->body_cmd.cycle, c->local_cycle);

  struct Hard_Row {
    const char* name;
    float my_chance, ball_chance, ball_dist;
    const char* error;
  };
  const Hard_Row hard_rows[] = {
      {"my position unknown", 0.6f, 1, 0.6f, "error: hard_kick: what must I do when my position is not known?"},
      {"ball position unknown", 1, 0.3f, 0.6f, "error: hard_kick: what must I do when ball position is not known?"},
      {"ball out of reach", 1, 1, 2.0f, "error: hard_kick: what must I do when ball is not kickable?"},
  };
  for (const Hard_Row& row : hard_rows) {
    SCOPED_TRACE(row.name);
    ball.pos = at(row.ball_dist, 0);
    sync();
    map->me->pos_chance = row.my_chance;
    map->ball.pos_chance = row.ball_chance;
    EXPECT_EQ(c->hard_kick(me.body, TURN_CW, false), 0);
    EXPECT_TRUE(logged(row.error));
    EXPECT_FALSE(kick_queued());
    EXPECT_EQ(c->hard_kick_cycle, -100);
  }
}

TEST_F(Hard_Kick_Test, StraightKickSendsTheBallAsAsked) {
  for (Kick_Mode mode : {KICK_STRAIGHT, KICK_QUICK, KICK_MODERATE}) {
    SCOPED_TRACE(mode);
    c->local_cycle += 1;
    ball.pos = at(0.6f, 2);
    ball.vel = rel(0.3f, 120);
    sync();
    // Ahead, a little to the left: no collision, and for the quick mode the
    // ball lies within quick_kick_max_angle, so it kicks at once.
    const float abs_dir = me.body - 25;
    EXPECT_EQ(c->smart_kick_hard_abs(abs_dir, mode, 1.8f, TURN_CLOSEST), 1);
    ASSERT_TRUE(apply_kick());
    EXPECT_NEAR(len(ball.vel), 1.8f, 0.01f);
    EXPECT_NEAR(norm_deg(dir_of(ball.vel) - abs_dir), 0, 0.3f);
  }
}

TEST_F(Hard_Kick_Test, QuickModeTurnsToTheBallFirst) {
  ball.pos = at(0.6f, 50);
  sync();
  EXPECT_EQ(c->smart_kick_hard_abs(me.body, KICK_QUICK, 2.5f, TURN_CLOSEST), 1);
  EXPECT_EQ(c->body_cmd.kind, BODY_TURN);
  EXPECT_NEAR(c->body_cmd.dir, 50, 0.1f);
}

// A kick straight through me asks the turning kick for help: the ball goes
// round, never onto me.
TEST_F(Hard_Kick_Test, CollisionAsksTheTurningKickForHelp) {
  ball.pos = at(0.5f, 0);
  sync();
  EXPECT_EQ(c->smart_kick_hard_abs(me.body + 180, KICK_STRAIGHT, 0.5f, TURN_CW), 1);
  ASSERT_TRUE(apply_kick());
  advance();
  EXPECT_GT(len(ball.pos - me.pos), c->player_size + c->ball_size + c->hard_kick_dist_buffer - 0.01f);
  EXPECT_GT(norm_deg(dir_of(ball_rel())), 0);  // clockwise, as asked
}

// Ball velocity unknown but the ball in the neck's range: the braking kick
// is queued, then replaced by the mode's kick, which takes the velocity as
// zero.
TEST_F(Hard_Kick_Test, UnknownVelocityBrakingKickIsReplacedByTheModesKick) {
  ball.pos = at(0.6f, 20);
  sync(false);
  float power = 0, dir = 0;
  ASSERT_EQ(c->do_kick(-10, 2.0f, 1.0f, nullptr, &power, &dir, true), 3);
  EXPECT_EQ(c->smart_kick_hard_abs(me.body - 10, KICK_STRAIGHT, 2.0f, TURN_CW), 1);
  EXPECT_TRUE(logged("log 30: DELETE: a kick action was in queue"));
  ASSERT_TRUE(kick_queued());
  EXPECT_FLOAT_EQ(c->body_cmd.power, power);
  EXPECT_FLOAT_EQ(c->body_cmd.dir, dir);
  EXPECT_EQ(c->neck_cmd.cycle, c->local_cycle);

  // A mode that makes no kick leaves the braking kick, sent within
  // -180..180 (20 + 180 goes out as -160).
  c->local_cycle += 1;
  EXPECT_EQ(c->smart_kick_hard_abs(me.body, static_cast<Kick_Mode>(6), 2.0f, TURN_CW), 0);
  EXPECT_STREQ(c->body_cmd.text, "(kick 17.0 -160.0)");

  // Out of the neck's range: only turn toward it.
  c->local_cycle += 1;
  ball.pos = at(0.6f, 130);
  sync(false);
  EXPECT_EQ(c->smart_kick_hard_abs(me.body, KICK_STRAIGHT, 2.0f, TURN_CW), 1);
  EXPECT_EQ(c->body_cmd.kind, BODY_TURN);
  EXPECT_NEAR(c->body_cmd.dir, 130, 0.1f);
}

// A ball behind me kicks badly: the first kick of the plan puts it in front,
// where the next cycle's kick adds full power, and the two together beat
// what one kick gives.
TEST_F(Hard_Kick_Test, TwoKickPlanBeatsOneKick) {
  ball.pos = at(0.7f, 150);
  sync();
  const float one = params.maxpower * physics::kick_rate(params, me, ball);
  EXPECT_EQ(c->kick_hard_moderate(me.body, 3.0f, TURN_CW), 1);
  ASSERT_TRUE(apply_kick());
  advance();
  // The ball now lies at the edge of the kickable area less the buffer,
  // ahead of me on the line of the wanted kick.
  EXPECT_NEAR(len(ball_rel()), c->kickable_area - c->hard_kick_dist_buffer, 0.01f);
  EXPECT_GT(ball_rel().x, 0);
  EXPECT_EQ(c->kick_hard_moderate(me.body, 3.0f, TURN_CW), 1);
  ASSERT_TRUE(apply_kick());
  EXPECT_GT(len(ball.vel), one + 0.3f);
  EXPECT_NEAR(norm_deg(dir_of(ball.vel) - me.body), 0, 1.0f);
}

TEST_F(Hard_Kick_Test, OneKickWhenItIsEnough) {
  ball.pos = at(0.7f, 150);
  sync();
  EXPECT_EQ(c->kick_hard_moderate(me.body, 1.0f, TURN_CW), 1);
  ASSERT_TRUE(apply_kick());
  EXPECT_NEAR(len(ball.vel), 1.0f, 0.01f);
  EXPECT_NEAR(norm_deg(dir_of(ball.vel) - me.body), 0, 0.3f);
}

// A rolling ball that will not stay at my feet, moving at 179 degrees while
// the kick is wanted at -179: the two directions are 2 degrees apart, so
// the one kick is made at once.
TEST_F(Hard_Kick_Test, NearlyTheSameDirectionAcrossTheSeam) {
  me.body = 180;
  ball.pos = at(0.9f, 30);
  ball.vel = scene::polar(1.2f, 179);
  sync();
  ASSERT_FALSE(map->ball_will_be_kickable(1, 0, 0.08f));
  EXPECT_EQ(c->kick_hard_moderate(-179, 2.6f, TURN_CW), 1);
  EXPECT_TRUE(logged("log 30: kick_hard_moderate: doing a kick..."));
}

// The hard kick over consecutive cycles: the ball is carried behind me in
// one kick, then kicked through; the rotation chosen in the first cycle is
// kept while the calls come in consecutive cycles, and chosen anew after a
// gap.
TEST_F(Hard_Kick_Test, StateOverThreeCycles) {
  ball.pos = at(0.6f, -90);
  ball.vel = rel(0.3f, 60);  // rolling: the landing must not count it twice
  sync();
  const float abs_dir = me.body;

  // Cycle 1: the ball is far from the back point; one kick lands it 0.8 m
  // behind my next position, at abs_dir + 175 x rot.
  c->hard_kick(abs_dir, TURN_CW, false);
  EXPECT_EQ(c->hard_kick_active, 0);
  EXPECT_EQ(c->hard_kick_turn_dir, TURN_CW);
  EXPECT_EQ(c->hard_kick_cycle, c->server_cycle);
  ASSERT_TRUE(apply_kick());
  advance();
  EXPECT_NEAR(len(ball.pos - me.pos), 0.8f, 0.01f);
  EXPECT_NEAR(norm_deg(dir_of(ball.pos - me.pos) - (abs_dir - 175)), 0, 1.0f);

  // Cycle 2: another rotation is asked for, the first one is kept; the ball
  // is at the back point, so the kick through begins.
  c->hard_kick(abs_dir, TURN_CCW, false);
  EXPECT_EQ(c->hard_kick_turn_dir, TURN_CW);
  EXPECT_EQ(c->hard_kick_active, 1);
  // The ball rolls on toward my back; the fastest kick along abs_dir that
  // one kick can make would end on me, so it is shortened to stop at the
  // edge of the collision circle.
  ASSERT_TRUE(apply_kick());
  advance();
  EXPECT_NEAR(len(ball.pos - me.pos), c->player_size + c->ball_size + c->hard_kick_dist_buffer, 0.01f);

  // Cycle 3: still kicking through, wherever the ball is now.
  c->hard_kick(abs_dir, TURN_CCW, false);
  EXPECT_EQ(c->hard_kick_active, 1);
  EXPECT_EQ(c->hard_kick_turn_dir, TURN_CW);

  // After a gap of a cycle everything is chosen anew.
  c->local_cycle += 2;
  c->server_cycle += 2;
  me.vel = TPoint(0, 0);
  ball.pos = at(0.6f, 90);
  ball.vel = TPoint(0, 0);
  sync();
  c->hard_kick(abs_dir, TURN_CCW, false);
  EXPECT_EQ(c->hard_kick_turn_dir, TURN_CCW);
  EXPECT_EQ(c->hard_kick_active, 0);
}

TEST_F(Hard_Kick_Test, TurningHardKickCarriesTheBallRound) {
  ball.pos = at(0.7f, 0);
  sync();
  int kicks = 0;
  for (; kicks < 10 && c->hard_kick_active == 0; ++kicks) {
    EXPECT_EQ(c->smart_kick_hard_abs(me.body, KICK_HARD_TURNBALL, 3.0f, TURN_CCW), 1);
    ASSERT_TRUE(apply_kick());
    advance();
    ASSERT_TRUE(physics::kickable(params, me, ball));
  }
  EXPECT_EQ(c->hard_kick_active, 1);
  EXPECT_GT(len(ball.vel), 1.0f);
  EXPECT_NEAR(norm_deg(dir_of(ball.vel) - me.body), 0, 10.0f);
}

TEST_F(Hard_Kick_Test, ClosestRotationGivenDirectlyIsReportedAndResolved) {
  ball.pos = at(0.6f, 90);
  sync();
  c->hard_kick(me.body, TURN_CLOSEST, false);
  EXPECT_TRUE(logged("error: hard_kick: must kick, but turn ball is CW or CCW. 10"));
  // No opponent: the shorter way to the back point (175 x rot from the
  // target) starts from the ball at 90: clockwise, rot -1 ... back at -175
  // lies 95 degrees away counter-clockwise, 265 clockwise.
  EXPECT_EQ(c->hard_kick_turn_dir, c->rot_closest(me.body));
}

// A pass goes through the target and arrives there with the wanted speed,
// also from a ball lying well to my side.
TEST_F(Hard_Kick_Test, PassArrivesAtTheTargetWithTheWantedSpeed) {
  struct Row {
    const char* name;
    float ball_dist, ball_dir, target_dist, target_dir, speed;
  };
  const Row rows[] = {
      {"ball ahead", 0.6f, 0, 12, 5, 0.8f},
      {"ball at my side", 0.9f, 70, 15, -10, 1.0f},
      {"short and slow", 0.7f, -40, 5, 30, 0.4f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    c->local_cycle += 1;
    ball.pos = at(row.ball_dist, row.ball_dir);
    ball.vel = TPoint(0, 0);
    sync();
    const TPoint start = ball.pos;
    const TPoint target = at(row.target_dist, row.target_dir);
    EXPECT_EQ(c->smart_pass(target, row.speed, KICK_STRAIGHT, TURN_CLOSEST), 1);
    ASSERT_TRUE(apply_kick());
    // It runs straight at the target ...
    EXPECT_NEAR(norm_deg(dir_of(ball.vel) - dir_of(target - start)), 0, 0.3f);
    // ... and passes it between two cycles whose speeds enclose the wanted
    // one.
    const float way = len(target - start);
    float before = len(ball.vel);
    for (int i = 0; i < 100 && len(ball.pos - start) < way; ++i) {
      before = len(ball.vel);
      physics::step(params, ball);
    }
    EXPECT_GE(before + 0.01f, row.speed);
    EXPECT_LE(len(ball.vel) - 0.01f, row.speed);
  }
}

TEST_F(Hard_Kick_Test, ClearingKicksTowardDirectionZero) {
  me.body = 10;
  ball.pos = at(0.6f, -10);
  sync();
  EXPECT_EQ(c->clear_the_ball(), 1);
  ASSERT_TRUE(apply_kick());
  EXPECT_NEAR(norm_deg(dir_of(ball.vel)), 0, 0.5f);
  EXPECT_GT(len(ball.vel), 2.0f);
}

}  // namespace
