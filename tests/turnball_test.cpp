// Turning the ball round the body, checked against the server's kick model
// (support/kick_physics): each planned kick lands the ball where the plan
// puts it relative to my next position, and repeated kicks bring the ball
// to the wanted direction without it ever touching me.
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

class Turnball_Test : public script::Kick_Fixture {
 protected:
  int turnball(float target_dir, Turn_Dir rot, bool stop = false) {
    return c->turnball_kick(target_dir, rot, stop, c->turnball_dist, c->turnball_close_margin, c->kick_factor);
  }
  // The ball relative to my position, in my body frame, after the queued
  // kick and one cycle.
  TPoint landing() {
    EXPECT_TRUE(apply_kick());
    advance();
    return ball_rel();
  }
};

// One kick of each plan: the ball lands where the plan says, relative to my
// next position, also when ball and player move.
TEST_F(Turnball_Test, EachPlanLandsTheBallWhereItSays) {
  const float tangent = c->turnball_tangent_margin;  // 0.59
  struct Row {
    const char* name;
    float ball_dist, ball_dir;
    TPoint ball_vel, my_vel;  // body frame
    float target;
    Turn_Dir rot;
    float land_dist;  // 0: at end_dist in the target direction
    int side;         // sign of the landing direction's change
  };
  const Row rows[] = {
      {"straight kick to the end point", 0.8f, 0, {0, 0}, {0, 0}, 20, TURN_CW, 0, 1},
      {"straight kick, ball and I moving", 0.8f, 0, {0.1f, -0.1f}, {0.2f, 0.1f}, 20, TURN_CW, 0, 1},
      {"tangent kick clockwise", 0.8f, 0, {0, 0}, {0, 0}, 180, TURN_CW, tangent, 1},
      {"tangent kick counter-clockwise", 0.8f, 0, {0, 0}, {0, 0}, 180, TURN_CCW, tangent, -1},
      {"tangent kick, ball and I moving", 0.9f, 30, {-0.2f, 0.1f}, {0.3f, 0}, -150, TURN_CW, tangent, 1},
      {"ball inside the close margin: a right-angle kick", 0.45f, 0, {0, 0}, {0, 0}, 180, TURN_CCW, tangent, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ball.pos = at(row.ball_dist, row.ball_dir);
    ball.vel = rel(len(row.ball_vel), dir_of(row.ball_vel));
    me.vel = rel(len(row.my_vel), dir_of(row.my_vel));
    sync();
    ASSERT_EQ(turnball(row.target, row.rot), 2);
    const TPoint got = landing();
    if (row.land_dist == 0) {
      const TPoint want = scene::polar(c->turnball_dist, row.target);
      EXPECT_NEAR(got.x, want.x, 0.01f);
      EXPECT_NEAR(got.y, want.y, 0.01f);
    } else {
      EXPECT_NEAR(len(got), row.land_dist, 0.01f);
    }
    EXPECT_GT(norm_deg(dir_of(got) - row.ball_dir) * row.side, 0);
  }
}

// Kicked again every cycle, the ball comes round to the target and never
// touches me on the way.
TEST_F(Turnball_Test, RepeatedKicksBringTheBallRound) {
  struct Row {
    const char* name;
    float ball_dir, target;
    Turn_Dir rot;
  };
  const Row rows[] = {
      {"half way round clockwise", 0, 180, TURN_CW},
      {"half way round counter-clockwise", 0, 180, TURN_CCW},
      {"the shorter way", -100, 120, TURN_CLOSEST},
      {"a small step", 10, 50, TURN_CLOSEST},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    me.vel = TPoint(0, 0);
    ball.pos = at(0.7f, row.ball_dir);
    ball.vel = TPoint(0, 0);
    sync();
    int code = 0;
    int kicks = 0;
    for (; kicks < 12; ++kicks) {
      code = turnball(row.target, row.rot, true);
      if (code != 2) break;
      ASSERT_TRUE(apply_kick());
      advance();
      ASSERT_TRUE(physics::kickable(params, me, ball)) << "lost after kick " << kicks;
      ASSERT_GT(len(ball.pos - me.pos), params.player_size + params.ball_size) << "touched me";
    }
    EXPECT_EQ(code, 3);
    EXPECT_LT(std::fabs(norm_deg(dir_of(ball_rel()) - row.target)), c->kick_min_dir);
    EXPECT_LT(len(ball.vel), c->max_ignore_vel);
  }
}

TEST_F(Turnball_Test, ResultCodes) {
  // Lost: the ball is not at my feet.
  ball.pos = at(3, 0);
  sync();
  EXPECT_EQ(turnball(90, TURN_CW), 5);
  EXPECT_FALSE(kick_queued());

  // In place, without stop or with a slow ball: nothing to do.
  c->local_cycle += 1;
  ball.pos = at(0.6f, 40);
  sync();
  EXPECT_EQ(turnball(41, TURN_CW), 3);
  EXPECT_EQ(turnball(41, TURN_CW, true), 3);
  EXPECT_NE(c->body_cmd.cycle, c->local_cycle);

  // In place with stop and a rolling ball: a kick that stops it.
  ball.vel = rel(0.3f, 100);
  sync();
  EXPECT_EQ(turnball(41, TURN_CW, true), 2);
  ASSERT_TRUE(apply_kick());
  EXPECT_LT(len(ball.vel), 0.01f);

  // Computed but not queued: play stopped.
  c->local_cycle += 1;
  ball.vel = TPoint(0, 0);
  sync();
  c->play_stopped = true;
  EXPECT_EQ(turnball(-120, TURN_CW), 1);
  EXPECT_FALSE(kick_queued());
}

TEST_F(Turnball_Test, UnknownBallVelocityLooksTurnsOrBrakes) {
  // In the neck's range: look at it and brake it; b + 180 = 210 goes out
  // as -150.
  ball.pos = at(0.6f, 30);
  sync(false);
  EXPECT_EQ(turnball(-90, TURN_CW), 4);
  EXPECT_STREQ(c->body_cmd.text, "(kick 17.0 -150.0)");
  EXPECT_EQ(c->neck_cmd.cycle, c->local_cycle);
  EXPECT_NEAR(c->neck_cmd.angle, 30, 0.01f);

  // Out of the neck's range, within one turn: turn the body to it.
  c->local_cycle += 1;
  ball.pos = at(0.6f, 120);
  sync(false);
  EXPECT_EQ(turnball(0, TURN_CW), 4);
  EXPECT_EQ(c->body_cmd.kind, BODY_TURN);
  EXPECT_NEAR(c->body_cmd.dir, 120, 0.01f);

  // Beyond one turn at my speed: turn as far as possible, the neck looking
  // where the ball will be.
  c->local_cycle += 1;
  me.vel = rel(0.5f, 0);
  ball.pos = at(0.6f, -120);
  sync(false);
  const float eff = c->maxmoment / (1 + c->inertia_moment * 0.5f);
  EXPECT_EQ(turnball(0, TURN_CW), 4);
  EXPECT_EQ(c->body_cmd.kind, BODY_TURN);
  EXPECT_STREQ(c->body_cmd.text, "(turn -180.0)");
  EXPECT_NEAR(c->neck_cmd.angle, -120 + eff, 0.01f);
}

TEST_F(Turnball_Test, RotationChoice) {
  struct Row {
    const char* name;
    float ball_dir, target_rel;
    bool opponent;
    float opp_dist, opp_dir;
    int closest, avoid;
  };
  const Row rows[] = {
      {"target a little clockwise", 0, 30, false, 0, 0, TURN_CW, TURN_CLOSEST},
      {"target a little counter-clockwise", 0, -30, false, 0, 0, TURN_CCW, TURN_CLOSEST},
      {"target exactly opposite: a tie", 20, -160, false, 0, 0, TURN_CW, TURN_CLOSEST},
      {"across -180 and 180", 170, -170, false, 0, 0, TURN_CW, TURN_CLOSEST},
      {"opponent beyond the worry distance", 0, 90, true, 6, 45, TURN_CW, TURN_CLOSEST},
      {"target between ball and opponent", 0, 90, true, 3, 150, TURN_CW, TURN_CLOSEST},
      {"opponent on the side away from the target", 0, -90, true, 3, 60, TURN_CCW, TURN_CCW},
      {"opponent on the shorter way clockwise", 0, 150, true, 3, 80, TURN_CW, TURN_CCW},
      {"opponent on the shorter way counter-clockwise", 0, -150, true, 3, -80, TURN_CCW, TURN_CW},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (TPlayer& p : map->opponents) p.pos_chance = 0;
    if (row.opponent) {
      TPlayer& o = map->opponents[4];
      o.pos = at(row.opp_dist, row.opp_dir);
      o.pos_chance = 1;
    }
    ball.pos = at(0.6f, row.ball_dir);
    sync();
    const float abs_dir = me.body + row.target_rel;
    EXPECT_EQ(c->rot_closest(abs_dir), row.closest);
    EXPECT_EQ(c->rot_to_avoid_opponent(abs_dir), row.avoid);
    const int resolved = row.avoid == TURN_CLOSEST ? row.closest : row.avoid;
    EXPECT_EQ(c->kick_rotation_direction_abs(abs_dir, TURN_AVOID_OPPONENT), resolved);
  }
}

TEST_F(Turnball_Test, UnknownRotationIsReportedAndTurnsClockwise) {
  ball.pos = at(0.8f, 0);
  sync();
  EXPECT_EQ(turnball(180, static_cast<Turn_Dir>(7)), 2);
  EXPECT_TRUE(logged("error: kick_rotation_direction_abs : rot must be TURN_CW or TURN_CCW."));
  EXPECT_GT(norm_deg(dir_of(landing())), 0);  // toward increasing directions
}

// The ball exactly at the close margin takes the tangent kick, just inside
// it the right-angle kick; both end at the tangent margin, and neither
// takes a square root of a negative number when the margins are odd.
TEST_F(Turnball_Test, CloseMarginBoundaryAndOddMargins) {
  const float close = c->turnball_close_margin;
  for (float d : {close, close - 0.01f}) {
    SCOPED_TRACE(d);
    c->local_cycle += 1;
    me.vel = TPoint(0, 0);
    ball.pos = at(d, 0);
    ball.vel = TPoint(0, 0);
    sync();
    ASSERT_EQ(turnball(180, TURN_CW), 2);
    EXPECT_NEAR(len(landing()), c->turnball_tangent_margin, 0.01f);
  }
  // A tangent margin inside the close margin (a configuration can make
  // one): the tangent kick runs to the touching point only, and a ball
  // already beyond the tangent margin gets no outward kick.
  c->turnball_tangent_margin = 0.3f;
  c->local_cycle += 1;
  ball.pos = at(close + 0.1f, 0);
  ball.vel = TPoint(0, 0);
  sync();
  EXPECT_EQ(turnball(180, TURN_CW), 2);
  ASSERT_TRUE(kick_queued());
  EXPECT_NEAR(len(landing()), close, 0.01f);
  c->local_cycle += 1;
  me.vel = TPoint(0, 0);
  ball.pos = at(close - 0.05f, 0);
  ball.vel = TPoint(0, 0);
  sync();
  EXPECT_EQ(turnball(180, TURN_CW), 1);  // a kick of power 0 is not sent
  EXPECT_FALSE(kick_queued());
}

TEST_F(Turnball_Test, Wrappers) {
  ball.pos = at(0.8f, 0);
  sync();
  EXPECT_EQ(c->turnball_kick(20, TURN_CW, false), 2);
  const TPoint got = landing();
  EXPECT_NEAR(len(got), c->turnball_dist, 0.01f);
  c->local_cycle += 1;
  ball.pos = at(0.8f, 0);
  ball.vel = TPoint(0, 0);
  me.vel = TPoint(0, 0);
  sync();
  EXPECT_EQ(c->hard_kick_turnball(me.body + 20, TURN_CW, false), 2);
  EXPECT_NEAR(len(landing()), c->turnball_dist, 0.01f);
}

}  // namespace
