// Shielding and dribbling: the shielded spot and its kick, the pitch
// clipping, the free-point test, the dribble target and one cycle of the
// safe dribble in its cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

// ---- The long dribble's kick speed ----

class Dribble_Speed_Test : public Dribble_Test {
 protected:
  // Runs dribble_speed and checks that the speed rolls the ball from where
  // it lies exactly to the end of the run in a whole number of cycles: that
  // number (-1 when none fits).
  int run(float dir, float limit, bool by_distance, TPoint* end, float power = 100) {
    const float speed = dribble_speed(dir, power, limit, by_distance, end);
    EXPECT_TRUE(std::isfinite(speed));
    const TPoint from = map->ball.pos;
    const float wanted = distance(*end, from);
    float rolled = 0, v = speed;
    for (int n = 1; n <= DRIBBLE_SPEED_MAX_CYCLES; ++n) {
      rolled += v;
      v *= c->ball_decay;
      if (std::fabs(rolled - wanted) < 1e-3f) return n;
    }
    return -1;
  }
  // Where a dash of 100 every cycle from the given one on takes me in n
  // cycles, facing dir.
  TPoint dashed(float dir, int n, int wait) {
    const float body = me->body_theta;
    me->body_theta = dir;
    const TPoint p = map->my_predicted_position(n, 100, wait);
    me->body_theta = body;
    return p;
  }
};

// Without opponents the run lasts one cycle more than the limit: the kick
// cycle and the turns toward dir go without a dash.
TEST_F(Dribble_Speed_Test, AFreeRunToTheCycleLimit) {
  struct Row {
    float dir;
    float my_speed;  // of the last sense_body: fewer degrees per turn
    int turns;
  } rows[] = {{0, 0, 0}, {4, 0, 0}, {-90, 0, 1}, {170, 0, 1}, {170, 0.5f, 2}};
  for (const Row& row : rows) {
    c->inf.sense.speed = row.my_speed;
    TPoint end;
    EXPECT_EQ(run(row.dir, 10, false, &end), 11) << row.dir;
    const TPoint want = dashed(row.dir, 11, 1 + row.turns);
    EXPECT_NEAR(end.x, want.x, 1e-4) << row.dir;
    EXPECT_NEAR(end.y, want.y, 1e-4) << row.dir;
  }
}

// By distance: the run ends at the first position more than limit metres
// from the ball.
TEST_F(Dribble_Speed_Test, AFreeRunToTheDistanceLimit) {
  for (float limit : {3.0f, 8.0f, 15.5f}) {
    TPoint end;
    const int n = run(0, limit, true, &end);
    ASSERT_GT(n, 1) << limit;
    EXPECT_GT(distance(end, map->ball.pos), limit);
    EXPECT_NEAR(end.x, dashed(0, n, 1).x, 1e-4);
    EXPECT_LE(distance(dashed(0, n - 1, 1), map->ball.pos), limit);
  }
}

// An opponent ahead ends the run short of it: sooner when it is the goalie,
// when it was seen cycles ago, or when it is nearer. A player seen without
// a number or of unknown team counts as a field opponent; an empty slot or
// one forgotten (chance 0) counts for nothing.
TEST_F(Dribble_Speed_Test, AnOpponentsReachStopsTheRun) {
  TPoint end;
  const int free_n = run(0, 30, false, &end);
  EXPECT_EQ(free_n, 31);
  const float free_x = end.x;

  auto stop_x = [&](auto place) {
    for (int i = 1; i <= 21; ++i) map->opponents[i].pos_chance = 0;
    map->n_unknowns = 0;
    place();
    TPoint e;
    EXPECT_GT(run(0, 30, false, &e), 0);
    EXPECT_FLOAT_EQ(e.y, 0);
    return e.x;
  };
  const float field = stop_x([&] { opp(3, TPoint(15, 0)); });
  EXPECT_LT(field, 15 - c->kickable_area);
  EXPECT_LT(field, free_x);
  EXPECT_LT(stop_x([&] { opp(1, TPoint(15, 0)).goalie = 1; }), field);
  EXPECT_LT(stop_x([&] { opp(3, TPoint(15, 0)).pos_chance = std::pow(0.9f, 5); }), field);
  EXPECT_LT(stop_x([&] { opp(3, TPoint(10, 0)); }), field);
  EXPECT_FLOAT_EQ(stop_x([&] { opp(15, TPoint(15, 0)); }), field);
  EXPECT_FLOAT_EQ(stop_x([&] {
                    map->unknowns[0].pos = TPoint(15, 0);
                    map->n_unknowns = 1;
                  }),
                  field);
  EXPECT_FLOAT_EQ(stop_x([&] { opp(3, TPoint(15, 0)).pos_chance = 0; }), free_x);
  EXPECT_FLOAT_EQ(stop_x([&] { map->opponents[16].pos = TPoint(3, 0); }), free_x);
  // Behind me it comes slower than toward me: the run goes on longer.
  EXPECT_GT(stop_x([&] { opp(3, TPoint(-5, 0)); }), stop_x([&] { opp(3, TPoint(5, 0)); }));
}

// Near a pitch edge the run ends when it passes the margin moving outward
// (the cycle before, it was inside); away from the edge it runs to the limit.
TEST_F(Dribble_Speed_Test, ThePitchEdgeStopsTheRun) {
  struct Row {
    TPoint from;
    float dir;
    bool along_x;
  } rows[] = {{TPoint(44, 0), 0, true}, {TPoint(-44, 10), 180, true}, {TPoint(0, 27), 90, false},
              {TPoint(10, -27), -90, false}};
  auto beyond = [](TPoint p, TPoint from, bool along_x) {
    const float d = distance(p, from);
    return along_x ? std::fabs(p.x) - (52.5f - std::min(d / 2, 4.0f)) : std::fabs(p.y) - (34 - std::min(d / 4, 3.0f));
  };
  for (const Row& row : rows) {
    me->pos = row.from;
    me->body_theta = row.dir;
    ball(row.from + polar_deg(0.5f, row.dir));
    TPoint end;
    const int n = run(row.dir, 40, false, &end);
    ASSERT_GT(n, 1);
    EXPECT_LT(n, 41);
    EXPECT_NEAR(distance(end, dashed(row.dir, n, 1)), 0, 1e-4);
    EXPECT_GT(beyond(end, row.from, row.along_x), 0) << row.from.x << " " << row.from.y;
    EXPECT_LE(beyond(dashed(row.dir, n - 1, 1), row.from, row.along_x), 0) << row.from.x << " " << row.from.y;
  }
  // Running inward from beside the goal line: the limit ends it.
  me->pos = TPoint(50, 0);
  me->body_theta = 0;
  ball(TPoint(49.5f, 0));
  TPoint end;
  EXPECT_EQ(run(180, 10, false, &end), 11);
}

// A ball that never slows rolls speed x n; a run that meets no end (no
// dash power, a limit that is no number) stops after the most cycles.
TEST_F(Dribble_Speed_Test, DegenerateRuns) {
  TPoint end;
  c->ball_decay = 1;
  const float speed = dribble_speed(0, 100, 10, false, &end);
  EXPECT_NEAR(speed, distance(end, map->ball.pos) / 11, 1e-5);
  c->ball_decay = 0.94f;

  const float n = DRIBBLE_SPEED_MAX_CYCLES;
  for (float limit : {20.0f, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_NEAR(dribble_speed(0, 0, limit, true, &end), 0.5f * (1 - 0.94f) / (1 - std::pow(0.94f, n)), 1e-6);
    EXPECT_EQ(end, me->pos);
  }
  // The ball where the run ends: speed 0.
  ball(TPoint(0, 0));
  EXPECT_EQ(dribble_speed(0, 0, 3, false, &end), 0);
  EXPECT_EQ(dribble_speed(0, 100, 3, false, nullptr), dribble_speed(0, 100, 3, false, &end));
}

}  // namespace
