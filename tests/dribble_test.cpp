// Shielding and dribbling: the shielded spot and its kick, the pitch
// clipping, the free-point test, the dribble target and one cycle of the
// safe dribble in its cases.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/core.h"
#include "skills/dribble.h"
#include "skills/shield.h"
#include "support/in_play_fixture.h"

namespace {

class Dribble_Test : public script::In_Play_Fixture {
 protected:
  void SetUp() override {
    In_Play_Fixture::SetUp();
    me = map->me;
    me->pos = TPoint(0, 0);
    me->vel = TPoint(0, 0);
    me->body_theta = 0;
    me->pos_chance = me->vel_chance = 1;
    ball(TPoint(0.5f, 0));
    dribble_cycles_in_shield() = 0;
    dribble_last_checked_cycle() = c->server_cycle - 1;
  }
  void ball(TPoint p, TPoint v = TPoint(0, 0)) {
    map->ball.pos = p;
    map->ball.vel = v;
  }
  TPlayer& opp(int unum, TPoint p) {
    put(map->opponents, unum, p);
    return map->opponents[unum];
  }
  bool queued(int kind) const { return c->body_cmd.cycle == c->local_cycle && c->body_cmd.kind == kind; }
  bool traced(const std::string& text) const { return logged("log 55: " + text); }

  TPlayer* me = nullptr;
};

// ---- Shielding ----

TEST_F(Dribble_Test, OnePresserSendsTheBallAwayFromIt) {
  opp(3, TPoint(2, 0)).theta_known = false;
  float power = 0, dir = 0;
  EXPECT_FLOAT_EQ(protect_ball(&power, &dir, 3), 175);
  // In one cycle, whatever n: the kick is the whole way to the spot.
  const TPoint spot = polar_deg(c->kickable_area - 0.29f, 175);
  const TPoint kick = move_ball_to_abs_dir(175, &power, &dir, 1, c->kickable_area - 0.29f);
  EXPECT_NEAR(kick.x, spot.x - 0.5f, 1e-5);
  EXPECT_NEAR(kick.y, spot.y, 1e-5);
  EXPECT_NEAR(dir, direction_deg(kick), 1e-4);
  // With a known body direction of 90 its next position moves 0.6 m to +y.
  map->opponents[3].theta_known = true;
  map->opponents[3].body_theta = 90;
  EXPECT_NEAR(protect_ball(&power, &dir, 3), direction_deg(TPoint(2, 0.6f)) + 175, 1e-4);
}

TEST_F(Dribble_Test, NobodyPressingPullsTheBallInOverNCycles) {
  opp(3, TPoint(5, 0));
  ball(TPoint(0, 1.0f));
  float power = 0, dir = 0;
  EXPECT_FLOAT_EQ(protect_ball(&power, &dir, 2), 90);
  const TPoint kick = move_ball_to_abs_dir(90, &power, &dir, 2, 0.785f);
  EXPECT_NEAR(kick.y, (0.785f - 1.0f) / 2, 1e-5);
  EXPECT_NEAR(kick.x, 0, 1e-5);
}

TEST_F(Dribble_Test, TwoPressersMeanOfTheirAwayDirections) {
  opp(3, TPoint(2, 0));
  opp(4, TPoint(0, 2));
  float power = 0, dir = 0;
  EXPECT_FLOAT_EQ(protect_ball(&power, &dir, 1, TPoint(0, 0), true), 225);
}

TEST_F(Dribble_Test, KickGeometryRows) {
  float power = 0, dir = 0;
  // A spot beyond the touch line: the path is cut where it crosses the line
  // 1.5 ball sizes inside it.
  me->pos = TPoint(0, 33.3f);
  ball(TPoint(0, 33.0f));
  const float inner = 34 - 1.5f * c->ball_size;
  TPoint kick = move_ball_to_abs_dir(90, &power, &dir, 1, 1.0f);
  EXPECT_NEAR(kick.y, inner - 33.0f, 1e-5);
  // A ball already beyond that line: its path does not cross it, the kick
  // stays.
  ball(TPoint(0, 34.0f));
  kick = move_ball_to_abs_dir(90, &power, &dir, 1, 1.0f);
  EXPECT_NEAR(kick.y, 34.3f - 34.0f, 1e-5);
  // A ball that would stop within 0.4 m of my next position goes to the
  // spot in one cycle.
  me->pos = TPoint(0, 0);
  ball(TPoint(0.3f, 0));
  kick = move_ball_to_abs_dir(180, &power, &dir, 4, 0.6f);
  EXPECT_NEAR(kick.x, -0.9f, 1e-5);
  // More than one kick can give: the largest power.
  ball(TPoint(0.5f, 0), TPoint(2, 0));
  kick = move_ball_to_abs_dir(180, &power, &dir, 1, 1.0f);
  EXPECT_FLOAT_EQ(power, c->maxpower);
  // An opponent standing on the spot and a ball on its target: no
  // division by zero anywhere.
  opp(3, TPoint(0, 0));
  opp(4, TPoint(0, 0.1f));
  EXPECT_TRUE(std::isfinite(protect_ball(&power, &dir, 1)));
  ball(me->pos + polar_deg(0.785f, 0));
  kick = move_ball_to_abs_dir(0, &power, &dir, 1, 0.785f);
  EXPECT_TRUE(std::isfinite(power) && std::isfinite(dir));
}

TEST_F(Dribble_Test, ShieldAngleRows) {
  me->body_theta = 20;
  struct Row {
    float ball_dir, expected;
  } rows[] = {{10, -10}, {190, 150}, {20, 50}, {-120, -110}};
  for (const Row& row : rows) {
    ball(polar_deg(0.6f, row.ball_dir));
    EXPECT_NEAR(shield_angle(TPoint(0, 0), 0.8f), row.expected, 1e-3) << row.ball_dir;
  }
}

// ---- Dribbling ----

TEST_F(Dribble_Test, FreePointRows) {
  opp(3, TPoint(0, 0));
  me->pos = TPoint(2.5f, 0);
  EXPECT_TRUE(is_point_next_cycle_free(TPoint(1.5f, 0), false, 100));
  me->pos = TPoint(2.5f, 1.0f);
  EXPECT_FALSE(is_point_next_cycle_free(TPoint(1.5f, 0), false, 100));
  // Farther than 4 m from me it does not count.
  me->pos = TPoint(4.5f, 1.0f);
  EXPECT_TRUE(is_point_next_cycle_free(TPoint(1.5f, 0), false, 100));
}

TEST_F(Dribble_Test, StrategicTarget) {
  TPoint t = strategic_dribble_target(false);
  EXPECT_NEAR(t.x, 4, 1e-4);
  EXPECT_NEAR(t.y, 0, 1e-4);
  TPlayer& g = opp(1, TPoint(7, 0));
  g.goalie = 1;
  t = strategic_dribble_target(false);
  EXPECT_GE(distance(t, g.pos), 4);
  // Nobody but the goalie near: an opponent straight on the way drives the
  // factor toward 0.
  EXPECT_LT(get_estimated_pass_chance(TPoint(10, 0)), 0.1f);
  EXPECT_GT(get_estimated_pass_chance(TPoint(0, 10)), get_estimated_pass_chance(TPoint(10, 0)));
}

TEST_F(Dribble_Test, TheBallOnTheTargetShieldsInstead) {
  Dribble_Info d;
  d.target = TPoint(0.7f, 0);
  d.target_radius = 0.21f;
  dribble_call(d);
  EXPECT_TRUE(logged("error: I can't dribble when I'm in target"));
  EXPECT_TRUE(queued(BODY_KICK));
  d.target = TPoint(20, 0);
  d.type = 5;
  c->body_cmd.cycle = NO_CYCLE;
  dribble_call(d);
  EXPECT_TRUE(logged("error: Oh! he want that I dribble with an unknown type!"));
  EXPECT_EQ(c->body_cmd.cycle, NO_CYCLE);
}

TEST_F(Dribble_Test, FacingTheTargetWithTheBallPlacedDashes) {
  const TPoint next = map->my_predicted_position(1, 100, 0);
  ball(next + TPoint(0, 0.75f));
  dribble_cycles_in_shield() = 3;
  dribble_safe(TPoint(20, 0), 100, false, 90);
  EXPECT_TRUE(queued(BODY_DASH));
  EXPECT_TRUE(traced("dribble_dash->3"));
  EXPECT_EQ(dribble_cycles_in_shield(), 0);
}

TEST_F(Dribble_Test, TargetOffTheBodyTurnsOrShields) {
  dribble_safe(TPoint(0, 20), 100, false, 90);
  EXPECT_TRUE(queued(BODY_TURN));
  EXPECT_NEAR(c->body_cmd.dir, 90, 1e-3);
  EXPECT_TRUE(traced("turn->1"));
  // An opponent that can reach the ball next cycle: a shield kick.
  opp(3, TPoint(1.5f, 0));
  c->body_cmd.cycle = NO_CYCLE;
  dribble_safe(TPoint(0, 20), 100, false, 90);
  EXPECT_TRUE(queued(BODY_KICK));
  EXPECT_TRUE(traced("shield->2"));
  EXPECT_EQ(dribble_cycles_in_shield(), 1);
}

TEST_F(Dribble_Test, AfterEightShieldCyclesItEscapes) {
  opp(3, TPoint(-2, 0));
  ball(TPoint(0.5f, 0));
  dribble_cycles_in_shield() = 8;
  dribble_safe(TPoint(0, 20), 100, false, 90);
  EXPECT_TRUE(traced("do->9"));
  // Farther than 3 m: nothing to do, the count restarts.
  map->opponents[3].pos = TPoint(-3.5f, 0);
  dribble_cycles_in_shield() = 8;
  dribble_last_checked_cycle() = c->server_cycle - 1;
  dribble_safe(TPoint(0, 20), 100, false, 90);
  EXPECT_TRUE(traced("nothing to do->8"));
  // The opponent on my next position: the escape kick stays finite.
  map->opponents[3].pos = map->my_predicted_position(1, 0, 0);
  map->ball.vel = TPoint(0.5f, 0);
  dribble_cycles_in_shield() = 8;
  dribble_last_checked_cycle() = c->server_cycle - 1;
  c->body_cmd.cycle = NO_CYCLE;
  dribble_safe(TPoint(0, 20), 100, false, 90);
  EXPECT_TRUE(std::isfinite(c->body_cmd.power) && std::isfinite(c->body_cmd.dir));
}

TEST_F(Dribble_Test, ASkippedCycleRestartsTheCount) {
  opp(3, TPoint(1.5f, 0));
  dribble_cycles_in_shield() = 5;
  dribble_last_checked_cycle() = c->server_cycle - 2;
  dribble_safe(TPoint(0, 20), 100, false, 90);
  EXPECT_EQ(dribble_cycles_in_shield(), 1);
  EXPECT_EQ(dribble_last_checked_cycle(), c->server_cycle);
}

}  // namespace
