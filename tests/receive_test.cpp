// Receiving positions on hand-built worlds: the cases that keep the given
// point, our goalie's catch, the touchline rule, the cone search between
// the opponents seen from the ball, the free cone round the way from the
// intercept point, and the refinement onto the body line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frame/core.h"
#include "player/receive.h"
#include "support/in_play_fixture.h"
#include "support/world_setup.h"
#include "world/world.h"

namespace {

class Receive_Test : public script::In_Play_Fixture {
 protected:
  void SetUp() override {
    In_Play_Fixture::SetUp();
    // Teammate 6 holds the ball at the centre spot: it wins the ball, at
    // its own position.
    map->ball.pos = TPoint(0, 0);
    put(map->teammates, 6, kHolder);
    map->offside_line = 15;
    map->predicted_offside_line = 15;
    map->fastest_point = kHolder;
    as(kMe, TPoint(-10, 20), 90);
  }

  static constexpr float kX = 14.9f;  // the limit x of the set-up
  const TPoint kHolder = TPoint(0.3f, 0);

  void as(int unum, TPoint pos, float body) {
    TPlayer* me = script::play_as(c, unum);
    put(map->teammates, unum, pos);
    me->body_theta = body;
  }
  TPoint receive(TPoint p, bool* free_run = nullptr) {
    bool f = false;
    const TPoint r = c->get_receive_pos(p, f);
    if (free_run) *free_run = f;
    return r;
  }
  // The opponent at distance d from the holder, offset a (radians) from the
  // direction to g.
  void opponent_at(int unum, float d, float a, TPoint g) {
    const float base = std::atan2(g.y - kHolder.y, g.x - kHolder.x);
    put(map->opponents, unum, kHolder + TPoint(d * std::cos(base + a), d * std::sin(base + a)));
  }
};

#define EXPECT_POINT_NEAR(p, want, tol)  \
  do {                                   \
    EXPECT_NEAR((p).x, (want).x, (tol)); \
    EXPECT_NEAR((p).y, (want).y, (tol)); \
  } while (0)

TEST_F(Receive_Test, TheGivenPointStaysWhenThereIsNothingToPrepare) {
  struct Row {
    const char* name;
    int unum;
    TPoint ball;
    int play_mode;
    bool their_set_play;
    bool opponent_at_ball;
  } rows[] = {
      {"their set play", kMe, TPoint(0, 0), PM_FREE_KICK_OPP, true, false},
      {"the opponents win the ball in play", kMe, TPoint(-4, 0), PM_PLAY_ON, false, true},
      {"a defender with the ball at x = 6", 2, TPoint(6, 0), PM_PLAY_ON, false, false},
      {"an attacker with the ball at x = -31", 10, TPoint(-31, 0), PM_PLAY_ON, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    c->local_cycle += 1;
    as(r.unum, TPoint(-10, 20), 90);
    map->ball.pos = r.ball;
    put(map->teammates, 6, r.ball + TPoint(0.3f, 0));
    map->teammates[6].pos_chance = r.opponent_at_ball ? 0 : 1.0f;
    map->opponents[3] = TPlayer();
    if (r.opponent_at_ball) put(map->opponents, 3, r.ball + TPoint(0.3f, 0));
    c->inf.play_mode = r.play_mode;
    c->their_set_play = r.their_set_play;
    bool free_run = false;
    EXPECT_EQ(receive(TPoint(3, 40), &free_run), TPoint(3, 40));
    EXPECT_TRUE(free_run);
  }
}

TEST_F(Receive_Test, WhileOurGoalieHoldsTheBallTheSideSpotAwayFromIt) {
  c->inf.play_mode = PM_FREE_KICK_OUR;
  c->goalie_catch = 1;
  put(map->teammates, 1, TPoint(-47.5f, -5));
  map->ball.pos = TPoint(-47, -5);
  EXPECT_EQ(receive(TPoint(3, 3)), c->get_position(TPoint(-20, 15)));
  // The ball at the near spot already: that spot.
  map->ball.pos = TPoint(-21, -14);
  put(map->teammates, 1, TPoint(-21.3f, -14));
  c->local_cycle += 1;
  EXPECT_EQ(receive(TPoint(3, 3)), c->get_position(TPoint(-20, -15)));
}

TEST_F(Receive_Test, TouchlineRuleBringsAPointBackInside) {
  struct Row {
    TPoint in, out;
  } rows[] = {
      {TPoint(10, 40), TPoint(10, 29)},   {TPoint(-3, -40), TPoint(-3, -29)},
      {TPoint(60, 33), TPoint(60, 33)},   {TPoint(0, 34), TPoint(0, 34)},
      {TPoint(0, 34.01f), TPoint(0, 29)},
  };
  for (const Row& r : rows) EXPECT_EQ(limit_Y_by_out(r.in), r.out);
}

// A centre attacker, level with the ball, the ball's holder 14.6 m short of
// the limit x: the cone search between the opponents, seen from the ball.
class Cone_Test : public Receive_Test {
 protected:
  void SetUp() override {
    Receive_Test::SetUp();
    as(10, TPoint(0, 25), 90);  // center_attack; facing across the pitch
  }
  static constexpr float kD = kX - 0.3f;
};

TEST_F(Cone_Test, NoOpponentInTheWindowGivesTheLimitXWithTheGivenY) {
  EXPECT_POINT_NEAR(receive(TPoint(10, 12)), TPoint(kX, 12), 1e-4);
  // An opponent beyond the limit x, or outside the window, does not count.
  put(map->opponents, 4, TPoint(kX + 1, 0));
  put(map->opponents, 5, TPoint(5, -20));
  EXPECT_POINT_NEAR(receive(TPoint(10, 12)), TPoint(kX, 12), 1e-4);
  // The touchline rule.
  EXPECT_POINT_NEAR(receive(TPoint(10, 40)), TPoint(kX, 29), 1e-4);
}

TEST_F(Cone_Test, TheMiddleOfTheWidestGapIsTaken) {
  // Window from the ball to (X, -12) .. (X, 12); one opponent slightly
  // below the straight line: the lower gap is the wider.
  const float a1 = std::atan2(-12.0f, kX);
  put(map->opponents, 4, TPoint(10, 1));
  const float o = std::atan2(1.0f, 10.0f);
  const float m = (a1 + o) / 2;
  EXPECT_POINT_NEAR(receive(TPoint(10, 0)), TPoint(kD, kD * std::tan(m)), 1e-3);

  // Opponents every 0.24 rad: no gap wide enough, so the free cone round
  // the way from the holder to the given point is used instead.
  for (int i = 0; i < 5; ++i) {
    const float a = -0.5f + 0.24f * i;
    put(map->opponents, 4 + i, TPoint(8 * std::cos(a), 8 * std::sin(a)));
  }
  c->local_cycle += 1;
  script::core_log_lines().clear();
  const TPoint r = receive(TPoint(10, 0));
  EXPECT_TRUE(logged("log 55: 3"));
  EXPECT_LE(r.x, kX);
}

TEST_F(Receive_Test, FreeConeGoesPastTheOpponentNearerToTheWay) {
  // Me a right midfielder far from the way; the way from the holder to
  // P = holder + (10, 0). Two opponents 5 m out, 0.2 rad apart, both inside
  // the cone half-width asin(0.6): the direction goes 0.5 rad past the one
  // nearer to the way.
  const TPoint P = kHolder + TPoint(10, 0);
  struct Row {
    float up, low;  // offsets of the two opponents
    float want;     // direction of the result from the holder
  } rows[] = {
      {0.15f, -0.05f, -0.55f},
      {0.05f, -0.15f, 0.55f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.want);
    c->local_cycle += 1;
    opponent_at(2, 5, r.up, P);
    opponent_at(3, 5, r.low, P);
    const TPoint got = receive(P);
    // Stay distance: at least 9 m.
    EXPECT_POINT_NEAR(got, kHolder + TPoint(9 * std::cos(r.want), 9 * std::sin(r.want)), 1e-3);
  }
  // Nobody near: straight along the way, at least 9 m out.
  map->opponents[2] = map->opponents[3] = TPlayer();
  c->local_cycle += 1;
  const TPoint got = receive(P);
  EXPECT_NEAR(got.y, 0, 1e-3);
  EXPECT_GE(got.x, kHolder.x + 9 - 1e-3);
  EXPECT_LE(got.x, P.x);
}

TEST_F(Receive_Test, AWinningOpponentsOwnEstimateGivesTheInterceptPoint) {
  // Our stopped play with opponent 5 at the ball and no teammate near it;
  // teammate 5 stands far away on the other wing. The free cone lies round
  // the opponent's point, not round teammate 5's.
  c->inf.play_mode = PM_KICK_IN_OUR;
  map->teammates[6] = TPlayer();
  map->ball.pos = TPoint(-5, 0);
  map->ball.vel = TPoint(0, 1.5f);
  put(map->opponents, 5, TPoint(-5.3f, 0));
  put(map->teammates, 5, TPoint(-40, -30));
  const TPoint got = receive(TPoint(0, 5));
  EXPECT_LT(std::hypot(got.x + 5.3f, got.y), 12) << got.x << " " << got.y;
}

TEST_F(Receive_Test, AWinningOpponentsNumberNamesNoPostOfOurs) {
  // Our kick-in on the right with opponent 7 at the ball. Our number 7 is
  // the right midfielder, but the opponent has no post of ours: the centre
  // midfielder takes its own place near the ball, not the one it takes
  // when our right midfielder goes to the ball.
  c->inf.play_mode = PM_KICK_IN_OUR;
  map->teammates[6] = TPlayer();
  as(6, TPoint(-25, 0), 90);
  ASSERT_EQ(c->formation.post(7).post, right_midfield);
  map->ball.pos = TPoint(-5, 15);
  put(map->opponents, 7, TPoint(-5.3f, 15));
  put(map->teammates, 7, TPoint(-40, -30));
  receive(TPoint(0, 5));
  EXPECT_TRUE(logged("log 55: -6.3"));
  EXPECT_FALSE(logged("log 55: -6"));
}

TEST_F(Receive_Test, DegenerateGeometryGivesAPointWithinTheLimit) {
  struct Row {
    const char* name;
    int unum;
    TPoint ball, ball_vel, holder, P;
  } rows[] = {
      // The given point is the intercept point: no direction to look along.
      {"zero radius", kMe, TPoint(0, 0), TPoint(0, 0), TPoint(0.3f, 0), TPoint(0.3f, 0)},
      // A centre attacker whose teammate meets a ball running back toward
      // our goal well behind it: the cone window lies behind the ball.
      {"window behind the ball", 10, TPoint(20, 0), TPoint(-2.5f, 0), TPoint(0, 0), TPoint(12, 3)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    c->local_cycle += 1;
    as(r.unum, TPoint(0, 25), 90);
    map->ball.pos = r.ball;
    map->ball.vel = r.ball_vel;
    put(map->teammates, 6, r.holder);
    // One opponent inside the window as the ball would see it backward.
    put(map->opponents, 1, TPoint(14, -12));
    put(map->opponents, 2, TPoint(16, 2));
    const TPoint got = c->get_best_receive_pos(r.P);
    ASSERT_TRUE(std::isfinite(got.x) && std::isfinite(got.y)) << got.x << " " << got.y;
    EXPECT_LE(got.x, kX + 1e-3);
    EXPECT_LE(std::fabs(got.y), 34.0f);
  }
}

TEST_F(Receive_Test, TheBodyLineRefinementPullsOntoTheLineUpToTheLimit) {
  // Their set play hands the given point back with a free run: only the
  // refinement acts. Me at the centre spot facing +x; the limit
  // L = offside line - 0.5 = 14.5.
  c->inf.play_mode = PM_FREE_KICK_OPP;
  c->their_set_play = true;
  struct Row {
    const char* name;
    float body;
    TPoint P, want;
  } rows[] = {
      {"near the body line: onto it", 0, TPoint(10, 3), TPoint(10, 0)},
      {"beyond the limit: back to it, onto the line", 0, TPoint(40, 1), TPoint(14.5f, 0)},
      {"far from the line: only the limit", 0, TPoint(12, 8), TPoint(12, 8)},
      {"facing across the pitch: unchanged", 85, TPoint(40, 1), TPoint(40, 1)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    as(kMe, TPoint(0, 0), r.body);
    EXPECT_POINT_NEAR(c->get_best_receive_pos(r.P), r.want, 1e-3);
  }

  // Along the body line at 79 degrees, far out: every pass pulls the point
  // back to the limit and projects it out again, never within 0.5 m; after
  // 100 passes it ends on the limit x, still well above where the passes
  // converge (y = L tan 79).
  const float body = 79 * M_PI / 180;
  as(kMe, TPoint(0, 0), 79);
  const TPoint far = TPoint(500 * std::cos(body), 500 * std::sin(body));
  const TPoint got = c->get_best_receive_pos(far);
  EXPECT_FLOAT_EQ(got.x, 14.5f);
  EXPECT_GT(got.y, 14.5f * std::tan(body) + 1);
  EXPECT_LT(got.y, far.y - 10);
}

TEST_F(Receive_Test, AFreeArmStopsAnOldPointing) {
  c->inf.play_mode = PM_FREE_KICK_OPP;
  c->their_set_play = true;
  c->inf.sense.arm_movable = 0;
  c->inf.sense.arm_expires = 0;
  c->get_best_receive_pos(TPoint(5, 5));
  EXPECT_NE(c->point_cmd.cycle, c->local_cycle);
  c->inf.sense.arm_expires = 3;
  c->get_best_receive_pos(TPoint(5, 5));
  EXPECT_EQ(c->point_cmd.cycle, c->local_cycle);
  EXPECT_STREQ(c->point_cmd.text, "(pointto off)");
  // The arm still busy: nothing.
  c->local_cycle += 1;
  c->inf.sense.arm_movable = 2;
  c->get_best_receive_pos(TPoint(5, 5));
  EXPECT_NE(c->point_cmd.cycle, c->local_cycle);
}

}  // namespace
