// Interception: the close-ball planners, the long-range estimate with all
// its cases, the per-cycle caches with heard intercepts, and the fastest
// players. The long searches are compared with a brute-force reference that
// simulates turn-then-dash under the server's movement rules.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frame/client.h"
#include "frame/core.h"
#include "frame/parser.h"
#include "support/core_fixture.h"
#include "support/scene.h"
#include "support/world_setup.h"
#include "world/world.h"

namespace {

using scene::deg;
using scene::len;
using scene::norm_deg;
using scene::polar;

// ---------------------------------------------------------------------------
// Brute-force reference: the server's movement rules with the default
// parameters, one player against one ball.
//
// The ball moves by its velocity, then the velocity decays. The player's
// dash adds power x dash_power_rate x effort along the body, the speed is
// capped, the player moves, the velocity decays; a turn turns the body by
// at most maxmoment / (1 + inertia_moment x speed) and nobody accelerates.
// A player intercepts at cycle n when it can stand within kickable_area of
// the ball's position of cycle n at some cycle up to n, by one of four
// plans: dash along the body, dash backward, turn toward the ball's point
// and dash, turn away from it and dash backward.
struct Reference {
  float dash_power_rate = 0.006f, effort = 1, player_speed_max = 1, player_decay = 0.4f, ball_decay = 0.94f;
  float kickable_area = 1.085f, maxmoment = 180, inertia_moment = 5;

  // First cycle (1..limit) within kickable_area of target; limit + 1 when never.
  int run_to(TPoint p, TPoint v, float body, float dir, float power, TPoint target, int limit) const {
    for (int c = 1; c <= limit; ++c) {
      float need = norm_deg(dir - body);
      float accel = 0;
      if (std::fabs(need) > 0.5f) {
        float max_turn = maxmoment / (1 + inertia_moment * len(v));
        body += std::fmax(-max_turn, std::fmin(max_turn, need));
      } else {
        accel = power * dash_power_rate * effort;
      }
      v += polar(accel, body);
      float speed = len(v);
      if (speed > player_speed_max) v = v * (player_speed_max / speed);
      p += v;
      v *= player_decay;
      if (len(p - target) <= kickable_area) return c;
    }
    return limit + 1;
  }

  // Cycles until the player reaches the ball: 0 kickable now, 1000 never
  // within limit cycles.
  float cycles(TPoint p, TPoint v, float body, TPoint b, TPoint w, int limit = 150) const {
    if (len(b - p) < kickable_area) return 0;
    for (int n = 1; n <= limit; ++n) {
      b += w;
      w *= ball_decay;
      float to_ball = deg(std::atan2(b.y - p.y, b.x - p.x));
      int best = n + 1;
      for (float power : {100.0f, 60.0f, 30.0f}) {
        best = std::min(best, run_to(p, v, body, body, power, b, n));
        best = std::min(best, run_to(p, v, body, body, -power, b, n));
        best = std::min(best, run_to(p, v, body, to_ball, power, b, n));
        best = std::min(best, run_to(p, v, body, to_ball + 180, -power, b, n));
      }
      if (best <= n) return (float)n;
    }
    return 1000;
  }
};

class Intercept_Test : public script::Player_Fixture {
 protected:
  void SetUp() override {
    Player_Fixture::SetUp();
    w = map;
    core->inf.sense.speed = 0;
    core->local_cycle = 100;
    w->ball.pos_chance = 1.0f;
    w->ball.vel_chance = 1.0f;
  }

  // An estimate for me (other = false) or another player with an observed
  // body (other = true).
  Ball_Intercept_Info estimate(TPoint p, TPoint v, float body, TPoint b, TPoint bv, bool other = false,
                               bool body_known = true) {
    Ball_Intercept_Info info;
    w->get_interception_info(p, b, v, bv, body, info, body_known, other);
    return info;
  }

  TWorld_Model* w = nullptr;
  Reference ref;
};

// A scenario of the reference comparison.
struct Scenario {
  TPoint p, v;
  float body;
  TPoint b, w;
};

// Scenarios of one kind, from a fixed seed.
std::vector<Scenario> scenarios(const char* kind, int count) {
  std::mt19937 gen(1234 + (unsigned)std::string(kind).size());
  std::uniform_real_distribution<float> u01(0, 1);
  auto uni = [&](float lo, float hi) { return lo + (hi - lo) * u01(gen); };
  std::vector<Scenario> out;
  std::string k = kind;
  while ((int)out.size() < count) {
    Scenario s;
    s.p = TPoint(uni(-30, 30), uni(-20, 20));
    s.v = polar(uni(0, 0.3f), uni(-180, 180));
    s.body = uni(-180, 180);
    if (k == "near") {
      // A ball a few cycles away: 1.2 .. 4 m, slow to moderate speed.
      s.b = s.p + polar(uni(1.2f, 4), uni(-180, 180));
      s.w = polar(uni(0, 1.2f), uni(-180, 180));
    } else if (k == "slow") {
      s.b = s.p + polar(uni(6, 30), uni(-180, 180));
      s.w = polar(uni(0, 0.14f), uni(-180, 180));
    } else if (k == "coming") {
      // Straight at the player, within a few degrees.
      float d = uni(8, 35);
      float a = uni(-180, 180);
      s.b = s.p + polar(d, a);
      s.w = polar(uni(0.5f, 2.7f), a + 180 + uni(-3, 3));
    } else if (k == "away") {
      float d = uni(6, 15);
      float a = uni(-180, 180);
      s.b = s.p + polar(d, a);
      s.w = polar(uni(0.3f, 1.2f), a + uni(-3, 3));
    } else {  // side
      float d = uni(6, 25);
      float a = uni(-180, 180);
      s.b = s.p + polar(d, a);
      s.w = polar(uni(0.8f, 2.7f), a + 180 + (u01(gen) < 0.5f ? 1 : -1) * uni(30, 100));
    }
    out.push_back(s);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Close-ball planners

TEST_F(Intercept_Test, OneCycleInterceptDashPowers) {
  // The ball's position next cycle relative to mine next cycle, in my body
  // frame (body 0, both at rest): the dash that brings me where I want it.
  struct Row {
    TPoint ball;
    float power;
  };
  const Row rows[] = {
      // Near end -0.1325 (the far end 0.6 is 0.316 from the ball, inside the
      // collision threshold): -0.1325 / 0.006 = -22.08.
      {TPoint(0.5f, 0.3f), -22.076f},
      // The same ball behind the body axis: the power's sign flips.
      {TPoint(-0.5f, 0.3f), 22.076f},
      // Out of one dash's reach along the body, within the area after it:
      // the stop short of the desired distance, (0.8 - 0.7) / 0.006.
      {TPoint(0.8f, 0), 16.667f},
      {TPoint(-0.8f, 0), -16.667f},
      // Far to the side: run level with the ball, |x| / 0.006.
      {TPoint(0.3f, 0.9f), 50.0f},
      // After a full dash the ball is still beyond the desired distance.
      {TPoint(1.5f, 0.2f), 100.0f},
  };
  for (const Row& r : rows) {
    Command cmd;
    ASSERT_TRUE(w->one_cycle_intercept(TPoint(0, 0), r.ball, TPoint(0, 0), TPoint(0, 0), 0, cmd, false))
        << r.ball.x << " " << r.ball.y;
    EXPECT_NEAR(cmd.power, r.power, 0.01f) << r.ball.x << " " << r.ball.y;
    EXPECT_EQ(cmd.type, 1);
    EXPECT_EQ(cmd.time, core->local_cycle);
    EXPECT_NEAR(w->one_cycle_ball_rel.x, r.ball.x, 1e-5);
    EXPECT_NEAR(w->one_cycle_ball_rel.y, r.ball.y, 1e-5);
  }

  // The body frame turns with the body: the same ball seen from a body at
  // 90 degrees, with both moving.
  Command cmd;
  ASSERT_TRUE(w->one_cycle_intercept(TPoint(5, 5), TPoint(5.1f, 4.8f), TPoint(0.1f, 0), TPoint(-0.3f, 0.7f), 90, cmd,
                                     false));
  // Next cycle: ball (4.8, 5.5), me (5.1, 5): relative (-0.3, 0.5) -> body frame (0.5, 0.3).
  EXPECT_NEAR(cmd.power, -22.076f, 0.01f);
}

TEST_F(Intercept_Test, OneCycleInterceptReachAndTestMode) {
  // Out of reach: too far to the side, or too far for one dash.
  Command cmd;
  EXPECT_FALSE(w->one_cycle_intercept(TPoint(0, 0), TPoint(0, 1.2f), TPoint(0, 0), TPoint(0, 0), 0, cmd, false));
  EXPECT_FALSE(w->one_cycle_intercept(TPoint(0, 0), TPoint(1.8f, 0), TPoint(0, 0), TPoint(0, 0), 0, cmd, false));
  EXPECT_EQ(cmd.time, -35);

  // In test mode the reach is reliable_kickarea (1.0), not kickable_area,
  // and the command is never written.
  EXPECT_TRUE(w->one_cycle_intercept(TPoint(0, 0), TPoint(0, 1.05f), TPoint(0, 0), TPoint(0, 0), 0, cmd, false));
  Command untouched;
  EXPECT_FALSE(w->one_cycle_intercept(TPoint(0, 0), TPoint(0, 1.05f), TPoint(0, 0), TPoint(0, 0), 0, untouched, true));
  EXPECT_TRUE(w->one_cycle_intercept(TPoint(0, 0), TPoint(0.5f, 0.3f), TPoint(0, 0), TPoint(0, 0), 0, untouched, true));
  EXPECT_EQ(untouched.time, -35);
  EXPECT_EQ(untouched.type, 0);
  EXPECT_EQ(untouched.power, 0);

  // The goalie reaches with catchable_area_l (2.0).
  EXPECT_FALSE(w->one_cycle_intercept(TPoint(0, 0), TPoint(0.3f, 1.5f), TPoint(0, 0), TPoint(0, 0), 0, cmd, false));
  core->is_goalie = 1;
  EXPECT_TRUE(w->one_cycle_intercept(TPoint(0, 0), TPoint(0.3f, 1.5f), TPoint(0, 0), TPoint(0, 0), 0, cmd, false));
}

TEST_F(Intercept_Test, PlannedPowersStayInRangeWithoutEffort) {
  // With no effort one dash moves nobody: a ball at the near edge of the
  // reach still gets a plan, with a power inside [minpower, maxpower] and
  // never an infinite or NaN one.
  core->inf.sense.effort = 0;
  for (TPoint ball : {TPoint(0.5f, 0.3f), TPoint(-0.5f, 0.3f), TPoint(0.2f, 0.9f), TPoint(0, 0.4f)}) {
    Command cmd;
    if (w->one_cycle_intercept(TPoint(0, 0), ball, TPoint(0, 0), TPoint(0, 0), 0, cmd, false)) {
      EXPECT_TRUE(std::isfinite(cmd.power));
      EXPECT_GE(cmd.power, core->minpower);
      EXPECT_LE(cmd.power, core->maxpower);
    }
  }
  EXPECT_EQ(w->two_cycle_avoid_enemy_adjust(TPoint(0, 0), TPoint(0.2f, 0), TPoint(0, 0), TPoint(0, 0), 0), 0);

  // A smaller power range clamps the plans: a ball 1.5 m ahead asks for the
  // full dash, cut to 60.
  core->inf.sense.effort = 1;
  core->maxpower = 60;
  Command cmd;
  ASSERT_TRUE(w->one_cycle_intercept(TPoint(0, 0), TPoint(1.0f, 0.2f), TPoint(0, 0), TPoint(0, 0), 0, cmd, false));
  EXPECT_LE(cmd.power, 60.0f);
}

TEST_F(Intercept_Test, TwoCycleAdjustStopsAtTheDesiredDistance) {
  // The ball ends 0.3 m ahead: stop 0.4 m earlier, spread over this dash
  // and the next (1 + player_decay).
  float a = w->two_cycle_avoid_enemy_adjust(TPoint(0, 0), TPoint(0.3f, 0), TPoint(0, 0), TPoint(0, 0), 0);
  EXPECT_NEAR(a, (0.3f - 0.7f) / (0.006f * 1.4f), 1e-2);
  // Beyond the collision threshold nothing changes.
  EXPECT_EQ(w->two_cycle_avoid_enemy_adjust(TPoint(0, 0), TPoint(0.5f, 0), TPoint(0, 0), TPoint(0, 0), 0), 0);
}

TEST_F(Intercept_Test, OnlyDashWithNoCyclesSimulatesNothing) {
  Command cmd;
  w->one_cycle_ball_rel = TPoint(9, 9);
  EXPECT_EQ(w->only_dash_intercept(0, TPoint(0, 0), TPoint(0.5f, 0.3f), TPoint(0, 0), TPoint(0, 0), 0, cmd, false,
                                   false),
            -1);
  EXPECT_EQ(w->one_cycle_ball_rel.x, 9);
  EXPECT_EQ(cmd.time, -35);
}

TEST_F(Intercept_Test, OnlyDashAlongTheBody) {
  // A ball rolling slowly toward me along my body line, 4 m ahead: dashing
  // ahead meets it in a few cycles with a full-power first dash.
  Command cmd;
  int r = w->only_dash_intercept(5, TPoint(0, 0), TPoint(4, 0), TPoint(0, 0), TPoint(-0.3f, 0), 0, cmd, false, false);
  EXPECT_EQ(r, 3);
  EXPECT_NEAR(cmd.power, 100, 1e-4);
  EXPECT_LE(r, (int)ref.cycles(TPoint(0, 0), TPoint(0, 0), 0, TPoint(4, 0), TPoint(-0.3f, 0)) + 1);

  // A fast ball that has already passed me along my body line: no plan.
  EXPECT_EQ(w->only_dash_intercept(5, TPoint(0, 0), TPoint(-2, 0), TPoint(0, 0), TPoint(-1.0f, 0), 180, cmd, false,
                                   false),
            -1);

  // The ball crossing my body line 4 m ahead: two approach dashes, then
  // two more along the line; the first command is the run at full speed.
  Command cross;
  r = w->only_dash_intercept(5, TPoint(0, 0), TPoint(4, 2), TPoint(0, 0), TPoint(0, -0.5f), 0, cross, false, false);
  EXPECT_EQ(r, 4);
  EXPECT_NEAR(cross.power, 100, 1e-4);
  EXPECT_EQ(cross.type, 1);
  EXPECT_NEAR(r, ref.cycles(TPoint(0, 0), TPoint(0, 0), 0, TPoint(4, 2), TPoint(0, -0.5f)), 1.0f);
  // A crossing the ball reaches long before me is not planned.
  EXPECT_EQ(w->only_dash_intercept(5, TPoint(0, 0), TPoint(3, 2.5f), TPoint(0, 0), TPoint(0, -0.5f), 0, cross, false,
                                   false),
            -1);
}

TEST_F(Intercept_Test, BackwardPlanHasNegativePowerAndNoTurn) {
  // A still ball 2.5 m straight behind me.
  Ball_Intercept_Info info;
  info.dash_power = 42;
  ASSERT_TRUE(w->get_close_ball_interception_info(TPoint(0, 0), TPoint(-2.5f, 0), TPoint(0, 0), TPoint(0, 0), 0, info,
                                                  false));
  EXPECT_EQ(info.cycles, 3);
  EXPECT_NEAR(info.dash_power, -100, 1e-4);
  EXPECT_EQ(info.turn_angle, 360);
  EXPECT_TRUE(info.close_ball);
  EXPECT_TRUE(info.found);
  EXPECT_EQ(info.mode, 0);
  EXPECT_EQ(info.kind, 4);
  EXPECT_EQ(info.time, core->local_cycle);
  EXPECT_NEAR(info.point.x, -2.5f, 1e-5);

  // For another player (test mode) the plan counts the same cycles and no
  // command is made.
  Ball_Intercept_Info other;
  ASSERT_TRUE(w->get_close_ball_interception_info(TPoint(0, 0), TPoint(-2.5f, 0), TPoint(0, 0), TPoint(0, 0), 0, other,
                                                  true));
  EXPECT_EQ(other.cycles, 3);
  EXPECT_EQ(other.dash_power, 0);
  EXPECT_EQ(other.turn_angle, 360);

  // The backward dash stays within the server's power range, also when
  // that range is narrower backward than forward.
  core->minpower = -50;
  Ball_Intercept_Info narrow;
  ASSERT_TRUE(w->get_close_ball_interception_info(TPoint(0, 0), TPoint(-2.5f, 0), TPoint(0, 0), TPoint(0, 0), 0, narrow,
                                                  false));
  EXPECT_EQ(narrow.turn_angle, 360);
  EXPECT_NEAR(narrow.dash_power, -50, 1e-4);
  core->minpower = -100;

  // Without a known ball position there is no close-ball plan.
  w->ball.pos_chance = 0.2f;
  EXPECT_FALSE(w->get_close_ball_interception_info(TPoint(0, 0), TPoint(-2.5f, 0), TPoint(0, 0), TPoint(0, 0), 0, info,
                                                   false));
}

// The current server carries out no backward dash (minpower 0 in the
// shipped configuration): a still ball behind me is reached by turning to
// it, never by a dash cut to power 0, which left a player standing just out
// of reach of the ball for good.
TEST_F(Intercept_Test, WithoutBackwardDashesABallBehindIsReachedByTurning) {
  core->minpower = 0;
  for (TPoint ball : {TPoint(-1.3f, 0), TPoint(-1.0f, 0.6f), TPoint(-2.5f, 0)}) {
    SCOPED_TRACE(::testing::Message() << "ball at " << ball.x << " " << ball.y);
    Command cmd;
    EXPECT_FALSE(w->one_cycle_intercept(TPoint(0, 0), ball, TPoint(0, 0), TPoint(0, 0), 0, cmd, false));
    Ball_Intercept_Info info;
    w->get_interception_info(TPoint(0, 0), ball, TPoint(0, 0), TPoint(0, 0), 0, info, true, false);
    EXPECT_TRUE(info.found);
    EXPECT_NEAR(std::fabs(info.turn_angle), std::fabs(direction_deg(ball)), 1.0f);
    EXPECT_LE(info.cycles, 6);
  }
  // A ball behind me but within reach without a dash: waiting is a plan.
  Command cmd;
  ASSERT_TRUE(w->one_cycle_intercept(TPoint(0, 0), TPoint(-0.8f, 0), TPoint(0, 0), TPoint(0, 0), 0, cmd, false));
  EXPECT_EQ(cmd.power, 0);
}

TEST_F(Intercept_Test, TurnThenDash) {
  // A ball 1.6 m to my left: dashing along the body or backward never gets
  // closer than 1.6 m; turning to it first reaches it after one dash.
  Ball_Intercept_Info info;
  ASSERT_TRUE(w->get_close_ball_interception_info(TPoint(0, 0), TPoint(0, 1.6f), TPoint(0, 0), TPoint(0.01f, 0), 0,
                                                  info, false));
  EXPECT_EQ(info.cycles, 2);
  EXPECT_NEAR(info.turn_angle, 90, 1.0f);
  EXPECT_EQ(info.mode, 0);
  EXPECT_TRUE(info.close_ball);
  EXPECT_EQ(info.kind, 4);

  // A ball 3 m to my left, barely moving: the first aim needs three dashes,
  // more than one waiting cycle allows, and the next aim differs by less
  // than 8 degrees, so the turn-dash planner gives up.
  Ball_Intercept_Info none;
  EXPECT_EQ(w->turn_dash_intercept(5, TPoint(0, 0), TPoint(0, 3), TPoint(0, 0), TPoint(0.01f, 0), 0, none, false), -1);
  EXPECT_FALSE(none.found);
}

TEST_F(Intercept_Test, TwoCycleDashGivesWayToATurnWithTheBallFarToTheSide) {
  // Dashing along the body reaches both balls in two cycles, with the ball
  // next cycle 0.906 m and 1.0 m to the side of my drift. Between 0.75 and
  // 0.965 a turn-dash plan of at most three cycles is preferred: here the
  // turn toward where the ball will be after the turning cycle,
  // atan2(0.906, 1.1) = 39.48 degrees, then one dash. Beyond 0.965 the dash
  // plan stays, although a turn-dash plan exists as well.
  Ball_Intercept_Info turned;
  turned.dash_power = 42;
  ASSERT_TRUE(w->get_close_ball_interception_info(TPoint(0, 0), TPoint(1.1f, 1.1f), TPoint(0, 0), TPoint(0, -0.1f), 0,
                                                  turned, false));
  EXPECT_NEAR(turned.turn_angle, 39.48f, 0.01f);
  EXPECT_EQ(turned.cycles, 2);
  EXPECT_EQ(turned.mode, 0);
  EXPECT_TRUE(turned.close_ball);
  EXPECT_EQ(turned.kind, 4);
  EXPECT_EQ(turned.dash_power, 42);  // the turn-dash plan sets no dash power

  Ball_Intercept_Info dashing;
  ASSERT_TRUE(w->get_close_ball_interception_info(TPoint(0, 0), TPoint(1.1f, 1.0f), TPoint(0, 0), TPoint(0, 0), 0,
                                                  dashing, false));
  EXPECT_EQ(dashing.turn_angle, 360);
  EXPECT_EQ(dashing.cycles, 2);
  EXPECT_NEAR(dashing.dash_power, 100, 1e-4);
  Ball_Intercept_Info turn_plan;
  EXPECT_EQ(w->turn_dash_intercept(3, TPoint(0, 0), TPoint(1.1f, 1.0f), TPoint(0, 0), TPoint(0, 0), 0, turn_plan, false),
            1);
}

TEST_F(Intercept_Test, DashPlannersInTestModeOnlyCountCycles) {
  // The same plans as for me, counted for another player: the along-body,
  // the crossing (approach steps, then the line run) and the one-step
  // crossing plan. The command is never touched.
  struct Row {
    TPoint b, w;
    int cycles;
  };
  const Row rows[] = {
      {TPoint(4, 0), TPoint(-0.3f, 0), 3},
      {TPoint(4, 2), TPoint(0, -0.5f), 4},
      {TPoint(1.5f, 1.5f), TPoint(0, -0.5f), 2},
  };
  for (const Row& r : rows) {
    Command mine;
    EXPECT_EQ(w->only_dash_intercept(5, TPoint(0, 0), r.b, TPoint(0, 0), r.w, 0, mine, false, false), r.cycles);
    EXPECT_EQ(mine.type, 1);
    Command untouched;
    untouched.power = 7;
    EXPECT_EQ(w->only_dash_intercept(5, TPoint(0, 0), r.b, TPoint(0, 0), r.w, 0, untouched, true, false), r.cycles)
        << r.b.x << " " << r.b.y;
    EXPECT_EQ(untouched.power, 7);
    EXPECT_EQ(untouched.time, -35);
    EXPECT_EQ(untouched.type, 0);
  }
}

// ---------------------------------------------------------------------------
// Estimates

TEST_F(Intercept_Test, KickableNow) {
  Ball_Intercept_Info info;
  info.turn_angle = 123;
  w->get_interception_info(TPoint(3, 4), TPoint(4, 4), TPoint(0.2f, 0), TPoint(1, 1), 0, info, true, false);
  EXPECT_EQ(info.cycles, 0);
  EXPECT_EQ(info.kind, 2);
  EXPECT_EQ(info.mode, 0);
  EXPECT_EQ(info.dash_power, 0);
  EXPECT_TRUE(info.close_ball);
  EXPECT_TRUE(info.found);
  EXPECT_EQ(info.point, TPoint(3, 4));
  EXPECT_EQ(info.turn_angle, 123);  // kept
  EXPECT_EQ(info.time, core->local_cycle);

  // A ball lying exactly on the player is kickable too.
  w->get_interception_info(TPoint(3, 4), TPoint(3, 4), TPoint(0, 0), TPoint(0, 0), 0, info, true, false);
  EXPECT_EQ(info.cycles, 0);
}

TEST_F(Intercept_Test, SlowBall) {
  // 0.1 m per cycle counts as standing: aim at the ball where it is now.
  TPoint p(0, 0), b(10, 5);
  Ball_Intercept_Info info = estimate(p, TPoint(0, 0), 90, b, TPoint(0.1f, 0));
  float d = len(b - p);
  EXPECT_NEAR(info.turn_angle, deg(std::atan2(5.0f, 10.0f)), 1e-3);
  EXPECT_EQ(info.point, b);
  EXPECT_NEAR(info.cycles, d / w->average_speed((int)std::ceil(d), 0), 1e-3);
  EXPECT_EQ(info.kind, 4);
  EXPECT_EQ(info.mode, 3);
  EXPECT_TRUE(info.found);
  EXPECT_FALSE(info.close_ball);

  // For another player the initial speed is 0.05; for me my speed along my
  // body.
  Ball_Intercept_Info other = estimate(p, TPoint(0, 0), 90, b, TPoint(0.1f, 0), true, false);
  EXPECT_NEAR(other.cycles, d / w->average_speed((int)std::ceil(d - 0.05f), 0.05f), 1e-3);
  Ball_Intercept_Info running = estimate(p, TPoint(0.5f, 0), 0, b, TPoint(0.1f, 0));
  EXPECT_NEAR(running.cycles, d / w->average_speed((int)std::ceil(d - 0.5f), 0.5f), 1e-3);
}

TEST_F(Intercept_Test, CloseBallPlansNeedAnObservedBodyForOthers) {
  // A still ball 2.5 m behind: a backward plan when the body is observed,
  // the slow-ball estimate when it is not.
  Ball_Intercept_Info seen = estimate(TPoint(0, 0), TPoint(0, 0), 0, TPoint(-2.5f, 0), TPoint(0, 0), true, true);
  EXPECT_EQ(seen.mode, 0);
  EXPECT_EQ(seen.cycles, 3);
  Ball_Intercept_Info unseen = estimate(TPoint(0, 0), TPoint(0, 0), 0, TPoint(-2.5f, 0), TPoint(0, 0), true, false);
  EXPECT_EQ(unseen.mode, 3);
  EXPECT_NEAR(unseen.turn_angle, 180, 1e-3);
  EXPECT_NEAR(unseen.cycles, 2.5f / w->average_speed(3, 0.05f), 1e-3);
}

TEST_F(Intercept_Test, StraightRunAlongTheBody) {
  // The ball comes across the line I face: a straight full-power run meets
  // it, and the estimate is the run's.
  Ball_Intercept_Info info = estimate(TPoint(0, 0), TPoint(0, 0), 0, TPoint(8, 9), TPoint(0, -1.2f));
  EXPECT_EQ(info.mode, 2);
  EXPECT_EQ(info.turn_angle, 0);
  EXPECT_FALSE(info.close_ball);
  EXPECT_EQ(info.kind, 4);
  EXPECT_NEAR(info.point.y, 0, 1e-4);  // my own final position on my line
  EXPECT_GT(info.point.x, 0);
  EXPECT_EQ(info.cycles, 9);
  float r = ref.cycles(TPoint(0, 0), TPoint(0, 0), 0, TPoint(8, 9), TPoint(0, -1.2f));
  EXPECT_GE(info.cycles, r);
  EXPECT_LE(info.cycles, r + 2);
}

TEST_F(Intercept_Test, BallComingAtThePlayerAndRunningAway) {
  // Coming straight at me from 20 m, I face away: turn toward the ball.
  Ball_Intercept_Info coming = estimate(TPoint(0, 0), TPoint(0, 0), 180, TPoint(20, 0), TPoint(-2, 0));
  EXPECT_NEAR(coming.turn_angle, 180 - 180, 1e-3);
  EXPECT_EQ(coming.mode, 3);
  EXPECT_EQ(coming.kind, 4);
  EXPECT_GT(coming.point.x, 0);
  EXPECT_LT(coming.point.x, 20);
  EXPECT_NEAR(coming.cycles, ref.cycles(TPoint(0, 0), TPoint(0, 0), 180, TPoint(20, 0), TPoint(-2, 0)), 2.0f);

  // Running away from me: turn the way it runs.
  Ball_Intercept_Info away = estimate(TPoint(0, 0), TPoint(0, 0), 90, TPoint(5, 5), TPoint(0.5f, 0.5f));
  EXPECT_NEAR(away.turn_angle, 45, 1e-3);
  EXPECT_EQ(away.kind, 4);
  EXPECT_GT(away.point.x, 5);
  EXPECT_NEAR(away.cycles, ref.cycles(TPoint(0, 0), TPoint(0, 0), 90, TPoint(5, 5), TPoint(0.5f, 0.5f)), 3.0f);
}

TEST_F(Intercept_Test, BallPassingToTheSide) {
  Ball_Intercept_Info info = estimate(TPoint(0, -10), TPoint(0, 0), 180, TPoint(-15, 0), TPoint(2.0f, 0));
  EXPECT_EQ(info.mode, 1);
  EXPECT_EQ(info.kind, 4);
  EXPECT_NEAR(info.point.y, 0, 1e-3);  // on the ball's path
  // The player turns toward the meeting point.
  TPoint to_point = info.point - TPoint(0, -10);
  EXPECT_NEAR(info.turn_angle, deg(std::atan2(to_point.y, to_point.x)), 2.0f);
  EXPECT_NEAR(info.cycles, ref.cycles(TPoint(0, 0 - 10), TPoint(0, 0), 180, TPoint(-15, 0), TPoint(2.0f, 0)), 3.0f);
}

TEST_F(Intercept_Test, NoSideSolutionIsUnreachableWithKindFour) {
  // A ball that never slows down and outruns me on a path 30 m away: the
  // cycle-by-cycle search hits its cap instead of running for ever.
  core->ball_decay = 1.0f;
  w->ball.set_speed_param(core->ball_speed_max, 1.0f);
  Ball_Intercept_Info info = estimate(TPoint(0, 30), TPoint(0, 0), 0, TPoint(0, 0), TPoint(2.7f, 0));
  EXPECT_EQ(info.cycles, 1000);
  EXPECT_EQ(info.kind, 4);
  EXPECT_TRUE(info.found);
}

TEST_F(Intercept_Test, DegenerateInputsEndWithinRange) {
  struct Row {
    const char* name;
    TPoint p, v;
    float body;
    TPoint b, bv;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Row rows[] = {
      {"player on the ball's path", TPoint(0, 0), TPoint(0, 0), 90, TPoint(-15, 0), TPoint(2.5f, 0)},
      {"ball through the player", TPoint(0, 0), TPoint(0, 0), 0, TPoint(-1.5f, 0), TPoint(2.7f, 0)},
      {"ball on the player", TPoint(4, 4), TPoint(0, 0), 0, TPoint(4, 4), TPoint(1, 0)},
      {"ball behind, fast away", TPoint(0, 0), TPoint(0, 0), 0, TPoint(-2, 0), TPoint(-2.7f, 0)},
      {"NaN player", TPoint(nan, 0), TPoint(0, 0), 0, TPoint(5, 0), TPoint(1, 0)},
      {"NaN ball velocity", TPoint(0, 0), TPoint(0, 0), 0, TPoint(5, 0), TPoint(nan, nan)},
      {"NaN body", TPoint(0, 0), TPoint(0, 0), nan, TPoint(5, 0), TPoint(1, 0)},
      {"infinite ball", TPoint(0, 0), TPoint(0, 0), 0, TPoint(inf, 0), TPoint(1, 0)},
      {"huge ball", TPoint(0, 0), TPoint(0, 0), 0, TPoint(3e30f, 1e30f), TPoint(1, 0)},
  };
  for (const Row& r : rows) {
    for (bool other : {false, true}) {
      Ball_Intercept_Info info = estimate(r.p, r.v, r.body, r.b, r.bv, other, true);
      EXPECT_TRUE(info.cycles >= 0 && info.cycles <= 1000) << r.name << " " << info.cycles;
      EXPECT_TRUE(std::isfinite(info.turn_angle)) << r.name;
      EXPECT_EQ(info.time, core->local_cycle) << r.name;
    }
  }
  Ball_Intercept_Info bad = estimate(TPoint(nan, 0), TPoint(0, 0), 0, TPoint(5, 0), TPoint(1, 0));
  EXPECT_EQ(bad.cycles, 1000);
  EXPECT_EQ(bad.kind, 0);
  EXPECT_FALSE(bad.found);
}

TEST_F(Intercept_Test, NoDashRateNoHang) {
  // A player that cannot accelerate (dash_power_rate 0 when the model was
  // built) never reaches a ball that is not at its feet.
  core->dash_power_rate = 0;
  owned_map = std::make_unique<TWorld_Model>();
  core->map = owned_map.get();
  w = core->map;
  script::set_ball_constants(core);
  w->ball.pos_chance = w->ball.vel_chance = 1;
  for (TPoint bv : {TPoint(0, 0), TPoint(1.5f, 0), TPoint(-1.5f, 0), TPoint(0, 2)}) {
    for (bool other : {false, true}) {
      Ball_Intercept_Info info = estimate(TPoint(0, 0), TPoint(0, 0), 0, TPoint(6, 3), bv, other);
      EXPECT_TRUE(info.cycles >= 0 && info.cycles <= 1000) << bv.x << " " << bv.y << " " << info.cycles;
    }
  }
}

// ---------------------------------------------------------------------------
// Caches

TEST_F(Intercept_Test, MyEstimateIsMadeOncePerCycle) {
  TPlayer* me = w->me;
  me->pos = TPoint(0, 0);
  me->pos_chance = 1;
  w->ball.pos = TPoint(10, 0);
  w->ball.vel = TPoint(0, 0);
  Ball_Intercept_Info first = w->best_point_to_ball(100, 100);
  EXPECT_EQ(first.time, core->local_cycle);
  EXPECT_NEAR(first.cycles, 10 / w->average_speed(10, 0), 1e-3);
  // Within the cycle the cached entry answers, whatever changed.
  w->ball.pos = TPoint(20, 0);
  EXPECT_EQ(w->best_point_to_ball(0, 0).cycles, first.cycles);
  EXPECT_EQ(w->teammate_best_point_to_ball(7, 30).cycles, first.cycles);
  // The next cycle recomputes it.
  core->local_cycle++;
  EXPECT_NEAR(w->best_point_to_ball(100, 100).cycles, 20 / w->average_speed(20, 0), 1e-3);
  EXPECT_EQ(w->teammate_intercepts[7].time, core->local_cycle);
}

TEST_F(Intercept_Test, TeammateAndOpponentEstimatesStartFromTheBallOfTheCycle) {
  const int now = core->local_cycle;
  w->ball.pos = TPoint(0, 0);  // the current values differ from the history
  w->ball.vel = TPoint(0, 0);
  w->ball.positions.set(now, TPoint(10, 0));
  w->ball.velocities.set(now, TPoint(0, 0));
  TPlayer& mate = w->teammates[3];
  mate.pos = TPoint(0, 0);
  mate.body_theta = 0;
  mate.theta_known = true;
  TPlayer& opp = w->opponents[12];  // an opponent seen without a number
  opp.pos = TPoint(0, 5);
  opp.time = now;

  Ball_Intercept_Info t = w->teammate_best_point_to_ball(3, 30);
  EXPECT_EQ(t.point, TPoint(10, 0));
  EXPECT_NEAR(t.cycles, 10 / w->average_speed((int)std::ceil(10 - 0.05f), 0.05f), 1e-3);
  EXPECT_EQ(t.query_arg, 30);
  EXPECT_EQ(w->teammate_best_point_to_ball(3, 6).query_arg, 6);

  Ball_Intercept_Info o = w->opponent_best_point_to_ball(12, 30);
  float d = len(TPoint(10, -5));
  EXPECT_NEAR(o.cycles, d / w->average_speed((int)std::ceil(d - 0.05f), 0.05f), 1e-3);
  EXPECT_EQ(w->opponent_intercepts[12].time, now);

  // Numbers outside the slots answer "unreachable" without touching memory
  // outside the caches.
  for (int bad : {-1, 22, 1000}) {
    EXPECT_EQ(w->teammate_best_point_to_ball(bad, 30).cycles, 1000);
    EXPECT_EQ(w->opponent_best_point_to_ball(bad, 30).cycles, 1000);
  }
}

TEST_F(Intercept_Test, HeardTeammateEstimatesAgeByACyclePerCycle) {
  const int c = core->local_cycle;
  TPlayer& mate = w->teammates[4];
  mate.pos = TPoint(-30, 0);  // far away: a recomputed estimate is large
  w->ball.pos = TPoint(0, 0);
  w->ball.vel = TPoint(0, 0);
  // As the world update stores a said intercept of 4 cycles.
  Ball_Intercept_Info& e = w->teammate_intercepts[4];
  e.time = c;
  e.cycles = 3;
  e.point = TPoint(1, 1);
  e.heard_time = c;
  e.close_ball = true;
  e.found = true;
  e.mode = 3;
  e.kind = 4;

  EXPECT_EQ(w->teammate_best_point_to_ball(4, 30).cycles, 3);
  core->local_cycle = c + 1;
  EXPECT_EQ(w->teammate_best_point_to_ball(4, 30).cycles, 2);
  EXPECT_EQ(w->teammate_best_point_to_ball(4, 30).cycles, 2);  // once per cycle
  core->local_cycle = c + 2;
  Ball_Intercept_Info last = w->teammate_best_point_to_ball(4, 30);
  EXPECT_EQ(last.cycles, 1);
  EXPECT_EQ(last.point, TPoint(1, 1));
  EXPECT_EQ(last.heard_time, c);
  // Older than two cycles: recomputed from the tracked player.
  core->local_cycle = c + 3;
  EXPECT_GT(w->teammate_best_point_to_ball(4, 30).cycles, 20);

  // An entry of one cycle or less drops to 0 and loses its heard mark.
  e.time = c + 3;
  e.cycles = 1;
  e.heard_time = c + 3;
  core->local_cycle = c + 4;
  Ball_Intercept_Info zero = w->teammate_best_point_to_ball(4, 30);
  EXPECT_EQ(zero.cycles, 0);
  EXPECT_EQ(zero.heard_time, -35);

  // Once a teammate has said the ball is on its way, heard entries are not
  // used.
  e.time = c + 3;
  e.cycles = 3;
  e.heard_time = c + 3;
  w->ball.on_the_way_flag = true;
  EXPECT_GT(w->teammate_best_point_to_ball(4, 30).cycles, 20);
}

TEST_F(Intercept_Test, OpponentEstimateOfTheGoalieStartsFromTheLastKick) {
  const int now = core->local_cycle;
  // Ball history: rolling along +x at 1 m per cycle, kicked at now - 2 to
  // (0, 1.5); the opponent was last seen at now - 4.
  TPoint pos(0, 0), vel(1, 0);
  for (int t = now - 7; t <= now; ++t) {
    if (t == now - 2) vel = TPoint(0, 1.5f);
    w->ball.positions.set(t, pos);
    w->ball.velocities.set(t, vel);
    pos += vel;
    vel *= 0.94f;
  }
  w->ball.pos = w->ball.positions.data(now);
  w->ball.vel = w->ball.velocities.data(now);
  TPlayer& opp = w->opponents[9];
  opp.pos = TPoint(-20, 10);
  opp.time = now - 4;

  auto from = [&](int t) {
    Ball_Intercept_Info info;
    w->get_interception_info(opp.pos, w->ball.positions.data(t), opp.vel, w->ball.velocities.data(t), opp.body_theta,
                             info, opp.theta_known, true);
    return info.cycles;
  };

  // The field player starts from the current cycle.
  EXPECT_NEAR(w->opponent_best_point_to_ball(9, 30).cycles, from(now), 1e-4);

  // The goalie starts from the kick at now - 2 and subtracts the two cycles.
  core->is_goalie = 1;
  core->local_cycle = now;
  w->opponent_intercepts[9].time = -35;
  EXPECT_NEAR(w->opponent_best_point_to_ball(9, 30).cycles, from(now - 2) - 2, 1e-4);

  // No kick after the opponent's last sight: its own cycle.
  opp.time = now - 1;
  w->opponent_intercepts[9].time = -35;
  EXPECT_NEAR(w->opponent_best_point_to_ball(9, 30).cycles, from(now - 1) - 1, 1e-4);

  // An opponent seen long ago: only cycles the history still holds are
  // looked at (the kick is found at now - 2 all the same) ...
  opp.time = now - 500;
  w->opponent_intercepts[9].time = -35;
  EXPECT_NEAR(w->opponent_best_point_to_ball(9, 30).cycles, from(now - 2) - 2, 1e-4);
  // ... and without a kick in them the oldest held cycle is the start.
  for (int t = now - 7; t <= now; ++t) {
    w->ball.positions.set(t, TPoint(10 + (t - now), 0));
    w->ball.velocities.set(t, TPoint(0.5f * std::pow(0.94f, (float)(t - now)), 0));
  }
  w->opponent_intercepts[9].time = -35;
  EXPECT_NEAR(w->opponent_best_point_to_ball(9, 30).cycles, std::fmax(0.0f, from(now - 7) - 7), 1e-4);
}

// ---------------------------------------------------------------------------
// Fastest players

class Fastest_Test : public Intercept_Test {
 protected:
  void SetUp() override {
    Intercept_Test::SetUp();
    w->ball.pos = TPoint(0, 0);
    w->ball.vel = TPoint(0, 0);
    place(w->me, TPoint(-20, 0), 1);
  }

  void place(TPlayer* p, TPoint pos, float chance) {
    p->pos = pos;
    p->pos_chance = chance;
    p->time = core->local_cycle;
  }

  void next_cycle() { core->local_cycle++; }
};

TEST_F(Fastest_Test, NobodyKnownLeavesMe) {
  EXPECT_EQ(w->fastest_opponent_to_ball(), 0);
  EXPECT_EQ(w->fastest_teammate_to_ball(), kMe);
  int unum = -1;
  bool mate = false;
  w->fastest_player_to_ball(&unum, &mate);
  EXPECT_EQ(unum, kMe);
  EXPECT_TRUE(mate);
}

TEST_F(Fastest_Test, NearestByInterceptCyclesAndTieToTheTeammate) {
  place(&w->teammates[3], TPoint(10, 0), 0.9f);
  place(&w->opponents[5], TPoint(0, 10), 0.9f);  // the same distance as teammate 3
  place(&w->opponents[6], TPoint(0, -30), 0.9f);
  EXPECT_EQ(w->fastest_teammate_to_ball(), 3);
  EXPECT_EQ(w->fastest_opponent_to_ball(), 5);
  int unum = -1;
  bool mate = false;
  w->fastest_player_to_ball(&unum, &mate);
  EXPECT_EQ(unum, 3);
  EXPECT_TRUE(mate);

  // An opponent seen without a number, nearer still, wins; so does a
  // teammate's unnumbered slot over me.
  next_cycle();
  w->n_unnumbered_opponents = 1;
  place(&w->opponents[12], TPoint(0, 4), 0.9f);
  w->fastest_player_to_ball(&unum, &mate);
  EXPECT_EQ(unum, 12);
  EXPECT_FALSE(mate);

  // Players whose position chance is below 0.5 are passed over.
  next_cycle();
  w->opponents[12].pos_chance = 0.49f;
  w->opponents[5].pos_chance = 0.49f;
  EXPECT_EQ(w->fastest_opponent_to_ball(), 6);
  w->fastest_player_to_ball(&unum, &mate);
  EXPECT_EQ(unum, 3);
  EXPECT_TRUE(mate);
}

TEST_F(Fastest_Test, SlotCountsBeyondTheSlotsAreCut) {
  // A corrupt count of unnumbered players never reads past the slots.
  w->n_unnumbered_teammates = 500;
  w->n_unnumbered_opponents = 500;
  place(&w->opponents[21], TPoint(0, 2), 0.9f);
  EXPECT_EQ(w->fastest_opponent_to_ball(), 21);
  EXPECT_EQ(w->fastest_teammate_to_ball(), kMe);
}

// The world update finds the fastest players every cycle from what the
// agent sees: me at (-10, 0) looking along +x, the ball at (5, 3).
class Update_Fastest_Test : public script::Core_Fixture {
 protected:
  void SetUp() override {
    Core_Fixture::SetUp();
    std::snprintf(core->team_name, sizeof(core->team_name), "%s", "Ours");
    script::set_ball_constants(core);
    char init[] = "(init l 7 play_on)";
    parser->parse_message(init);
    core->inf = core->parsed_inf;
    script::play_as(core, 7);
  }

  // One cycle: a sense_body and a sight holding teammate 3 and opponent 5
  // at the given places, then the update.
  void cycle(int t, TPoint mate, TPoint opp) {
    char sense[512];
    std::snprintf(sense, sizeof sense,
                  "(sense_body %d (view_mode high normal) (stamina 4000 1) (speed 0 0) (head_angle 0) (kick 0) "
                  "(dash 0) (turn 0) (say 0) (turn_neck 0) (catch 0) (move 1) (change_view 0))",
                  t);
    handle_datagram(core, sense);
    char see[1024];
    int n = std::snprintf(see, sizeof see,
                          "(see %d ((f c) 10 0) ((f p r c) 46 0) ((f r t) 71.2 -29) ((f r b) 71.2 29) "
                          "((b) %s 0 0)",
                          t, seen(TPoint(5, 3)).c_str());
    n += std::snprintf(see + n, sizeof see - n, " ((p \"Ours\" 3) %s 0 0 0 0)", seen(mate).c_str());
    n += std::snprintf(see + n, sizeof see - n, " ((p \"Theirs\" 5) %s 0 0 0 0)", seen(opp).c_str());
    std::snprintf(see + n, sizeof see - n, " ((l r) 62.5 90))");
    handle_datagram(core, see);
    core->map->update();
  }

  // Distance and direction of p seen from (-10, 0) with the head at 0.
  static std::string seen(TPoint p) {
    TPoint r = p - TPoint(-10, 0);
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.0f", len(r), deg(std::atan2(r.y, r.x)));
    return text;
  }
};

TEST_F(Update_Fastest_Test, FastestPlayersEveryCycle) {
  TWorld_Model* w = core->map;
  cycle(1, TPoint(6, 5), TPoint(12, 2));
  EXPECT_NEAR(w->me->pos.x, -10, 0.5f);
  EXPECT_EQ(w->fastest_player, 3);
  EXPECT_TRUE(w->fastest_is_teammate);
  EXPECT_EQ(w->fastest_teammate, 3);
  EXPECT_TRUE(w->fastest_not_at_ball);
  EXPECT_NEAR(w->fastest_point.x, 5, 0.5f);
  EXPECT_NEAR(w->fastest_point.y, 3, 0.5f);
  EXPECT_EQ(w->teammate_intercepts[3].time, core->local_cycle);
  EXPECT_EQ(w->opponent_intercepts[5].time, core->local_cycle);

  // Next cycle the opponent stands at the ball: it is the fastest player,
  // already there; the fastest teammate stays teammate 3.
  cycle(2, TPoint(6, 5), TPoint(5.5f, 3));
  EXPECT_EQ(w->fastest_player, 5);
  EXPECT_FALSE(w->fastest_is_teammate);
  EXPECT_FALSE(w->fastest_not_at_ball);
  EXPECT_EQ(w->fastest_teammate, 3);
  EXPECT_NEAR(w->fastest_point.x, 5.5f, 0.5f);
}

TEST_F(Intercept_Test, AgreesWithTheBruteForceReference) {
  // Tolerances, in cycles, of the estimate against the reference:
  // - close-ball plans: from 2 fewer (the turn-dash plan counts one turning
  //   cycle whatever the angle) to 1 more (later cycles count the reliable
  //   area, 1.0 m, instead of the kickable area);
  // - the straight run: never fewer, at most 5 more (a valid but not always
  //   the fastest plan);
  // - the long search (average speeds, no turning time, no backward runs):
  //   within 3 cycles for at least 95% of each kind, within 8 for all.
  for (const char* kind : {"near", "slow", "coming", "away", "side"}) {
    int within3 = 0, count = 0;
    for (const Scenario& s : scenarios(kind, 500)) {
      float r = ref.cycles(s.p, s.v, s.body, s.b, s.w);
      Ball_Intercept_Info e = estimate(s.p, s.v, s.body, s.b, s.w);
      float diff = e.cycles - r;
      std::string what = std::string(kind) + " mode " + std::to_string(e.mode) + " est " + std::to_string(e.cycles) +
                         " ref " + std::to_string(r);
      ASSERT_LT(r, 1000) << what;
      if (e.mode == 0) {
        EXPECT_GE(diff, -2) << what;
        EXPECT_LE(diff, 1) << what;
      } else if (e.mode == 2) {
        EXPECT_GE(diff, 0) << what;
        EXPECT_LE(diff, 5) << what;
      } else {
        EXPECT_LE(std::fabs(diff), 8) << what;
        ++count;
        if (std::fabs(diff) <= 3) ++within3;
      }
    }
    if (count > 0) {
      EXPECT_GE(within3, count * 95 / 100) << kind;
    }
  }
}

}  // namespace
