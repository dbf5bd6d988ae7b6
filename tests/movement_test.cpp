// Movement behaviours: dashing and turning toward a point, facing, and the
// set-play rules of go_to_point.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "frame/core.h"
#include "frame/utils.h"
#include "support/core_fixture.h"
#include "support/world_setup.h"

namespace {

using script::Core_Fixture;

const float DEG = 3.14159265358979323846f / 180.0f;

float direction(TPoint a, TPoint b) { return std::atan2(b.y - a.y, b.x - a.x) / DEG; }

class Movement : public Core_Fixture {
 protected:
  void SetUp() override {
    Core_Fixture::SetUp();
    c->local_cycle = 10;
    script::set_in_play(c);
    c->inf.sense.speed = 0;
    c->inf.sense.head_angle = 0;
    me = script::play_as(c, 6);
    me->pos_chance = 1;
    me->vel_chance = 1;
    me->body_theta = 0;
    me->head_theta = 0;
    me->neck_theta = 0;
    me->pos_time = c->server_cycle;
    c->map->ball.pos_chance = 1;
    c->map->ball.vel_chance = 1;
  }

  void place(TPoint my_pos, TPoint ball) {
    me->pos = my_pos;
    c->map->ball.pos = ball;
  }
  void their_set_play(int mode) {
    c->inf.play_mode = mode;
    c->their_set_play = true;
  }
  bool queued(int kind) const { return c->body_cmd.cycle == c->local_cycle && c->body_cmd.kind == kind; }
  // The body turn toward p that dash_to_point or the facing ending queue.
  void expect_turn_toward(TPoint p) const {
    ASSERT_TRUE(queued(BODY_TURN)) << c->body_cmd.text;
    EXPECT_NEAR(c->body_cmd.dir, get_normal_angle_deg(direction(me->pos, p) - me->body_theta), 0.05)
        << c->body_cmd.text;
  }

  TPlayer* me = nullptr;
};

TEST_F(Movement, DashToPointCapsThePowerByRunMode) {
  place(TPoint(0, 0), TPoint(30, 30));
  struct Row {
    Run_Mode mode;
    const char* text;
  } rows[] = {{RUN_SLOWEST, "(dash 20.0)"}, {RUN_SLOW, "(dash 40.0)"},     {RUN_MODERATE, "(dash 60.0)"},
              {RUN_FAST, "(dash 85.0)"},    {RUN_FASTEST, "(dash 100.0)"}, {static_cast<Run_Mode>(5), "(dash 1666.7)"}};
  for (const Row& row : rows) {
    EXPECT_EQ(c->dash_to_point(TPoint(10, 0), row.mode, false), 1);
    EXPECT_TRUE(queued(BODY_DASH));
    EXPECT_STREQ(c->body_cmd.text, row.text) << row.mode;
  }
  // Within the ignore angle the agent dashes, beyond it turns.
  EXPECT_EQ(c->dash_to_point(TPoint(10, 0.8f), RUN_FASTEST, false), 1);
  EXPECT_TRUE(queued(BODY_DASH));
  EXPECT_EQ(c->dash_to_point(TPoint(0, 10), RUN_FASTEST, false), 1);
  EXPECT_STREQ(c->body_cmd.text, "(turn 90.0)");

  c->body_cmd.cycle = NO_CYCLE;
  EXPECT_EQ(c->dash_to_point(TPoint(0.15f, 0), RUN_FASTEST, false), 3);
  EXPECT_EQ(c->body_cmd.cycle, NO_CYCLE);
}

TEST_F(Movement, FaceToPointUsesTheNeckFirst) {
  place(TPoint(0, 0), TPoint(30, 30));
  // 30 degrees to the side: the neck alone.
  EXPECT_EQ(c->face_to_point(TPoint(10 * std::cos(30 * DEG), 10 * std::sin(30 * DEG)), false), 3);
  EXPECT_NE(c->body_cmd.cycle, c->local_cycle);
  EXPECT_EQ(c->neck_cmd.cycle, c->local_cycle);
  EXPECT_STREQ(c->neck_cmd.text, "(turn_neck 30.0)");

  // 150 degrees, standing: the body turns all the way.
  c->neck_cmd.cycle = NO_CYCLE;
  TPoint behind(10 * std::cos(150 * DEG), 10 * std::sin(150 * DEG));
  EXPECT_EQ(c->face_to_point(behind, false), 1);
  EXPECT_STREQ(c->body_cmd.text, "(turn 150.0)");
  EXPECT_NE(c->neck_cmd.cycle, c->local_cycle);

  // Running (speed 0.2, largest turn 90): the body turns as far as it can
  // and the neck takes the rest, 150 - 90.
  c->body_cmd.cycle = NO_CYCLE;
  c->inf.sense.speed = 0.2f;
  EXPECT_EQ(c->face_to_point(behind, false), 1);
  EXPECT_TRUE(queued(BODY_TURN));
  EXPECT_STREQ(c->neck_cmd.text, "(turn_neck 60.0)");

  // Already looking at it: nothing, and an earlier body action is dropped.
  c->inf.sense.speed = 0;
  c->dash(50, true);
  me->neck_theta = 30;
  EXPECT_EQ(c->face_to_point(TPoint(10 * std::cos(30 * DEG), 10 * std::sin(30 * DEG)), false), 3);
  EXPECT_EQ(c->body_cmd.cycle, NO_CYCLE);
}

TEST_F(Movement, FaceToPointTurnsTheNeckToWhereThePointEndsOnEitherSide) {
  place(TPoint(0, 0), TPoint(30, 30));
  // Running at 0.5 the body turns at most 180 / (1 + 5 x 0.5) = 51.4
  // degrees; at 0.2, 90 degrees. The neck takes the rest on the same side.
  struct Row {
    float speed, a;
    const char* neck;
  } rows[] = {{0.5f, 100, "(turn_neck 48.6)"},
              {0.5f, -100, "(turn_neck -48.6)"},
              {0.2f, 150, "(turn_neck 60.0)"},
              {0.2f, -150, "(turn_neck -60.0)"},
              {0.2f, -175, "(turn_neck -85.0)"}};
  for (const Row& row : rows) {
    c->inf.sense.speed = row.speed;
    c->body_cmd.cycle = c->neck_cmd.cycle = NO_CYCLE;
    EXPECT_EQ(c->face_to_point(TPoint(10 * std::cos(row.a * DEG), 10 * std::sin(row.a * DEG)), false), 1);
    EXPECT_TRUE(queued(BODY_TURN)) << row.a;
    EXPECT_EQ(c->neck_cmd.cycle, c->local_cycle) << row.a;
    EXPECT_STREQ(c->neck_cmd.text, row.neck) << row.speed << " " << row.a;
  }
}

TEST_F(Movement, GoToPointRefusesWhilePlayIsStoppedAndStopsWithinTheBuffer) {
  place(TPoint(0, 0), TPoint(30, 30));
  c->play_stopped = true;
  EXPECT_EQ(c->go_to_point(TPoint(10, 0), RUN_FASTEST, 1.0f, false), 0);
  EXPECT_TRUE(logged("error: go_to_point: I called by you when game stopped."));
  EXPECT_EQ(c->body_cmd.cycle, NO_CYCLE);

  c->play_stopped = false;
  me->body_theta = 90;
  c->inf.sense.head_angle = 20;
  EXPECT_EQ(c->go_to_point(TPoint(0.5f, 0), RUN_FASTEST, 1.0f, false), 0);
  expect_turn_toward(TPoint(0.5f, 0));
  EXPECT_STREQ(c->neck_cmd.text, "(turn_neck -20.0)");

  me->body_theta = 0;
  EXPECT_EQ(c->go_to_point(TPoint(10, 0), RUN_SLOW, 1.0f, false), 1);
  EXPECT_STREQ(c->body_cmd.text, "(dash 40.0)");
}

// Set-play rows: where the agent at `from` heads for `target`.
struct Set_Play_Row {
  const char* name;
  int play_mode;
  bool theirs;
  int event;
  TPoint ball;
  TPoint from;
  TPoint target;
  int result;
  TPoint heading;  // the point the queued turn or dash aims at
};

TEST_F(Movement, GoToPointKeepsLegalAtSetPlays) {
  const Set_Play_Row rows[] = {
      // Their free kick: a target within 9.15 m of the ball is walked to only
      // while I am farther than 9.35 m, then I just face it.
      {"forbidden, far", PM_FREE_KICK_OPP, true, 0, TPoint(0, 0), TPoint(-20, 3), TPoint(5, 0), 1, TPoint(5, 0)},
      {"forbidden, near", PM_FREE_KICK_OPP, true, 0, TPoint(0, 0), TPoint(-9, 2), TPoint(5, 0), 0, TPoint(5, 0)},
      {"allowed, not blocked", PM_FREE_KICK_OPP, true, 0, TPoint(0, 0), TPoint(-20, 3), TPoint(-15, 20), 1,
       TPoint(-15, 20)},
      // Their goal kick: walk round the penalty area.
      {"goal kick, target inside", PM_GOAL_KICK_OPP, true, 0, TPoint(47, 9), TPoint(30, 25), TPoint(45, 0), 1,
       TPoint(35, 0)},
      {"goal kick, outside point reached", PM_GOAL_KICK_OPP, true, 0, TPoint(47, 9), TPoint(35, 0.5f),
       TPoint(45, 0), 0, TPoint(45, 0)},
      {"goal kick, I am inside", PM_GOAL_KICK_OPP, true, 0, TPoint(47, 9), TPoint(40, 5), TPoint(45, 30), 0,
       TPoint(45, 30)},
      {"goal kick, both outside", PM_GOAL_KICK_OPP, true, 0, TPoint(47, 9), TPoint(20, 5), TPoint(30, -5), 1,
       TPoint(30, -5)},
      {"goal kick, round the corner", PM_GOAL_KICK_OPP, true, 0, TPoint(47, 9), TPoint(40, -25),
       TPoint(45, 30), 1, TPoint(35, -21.16f)},
      {"goal kick, to the far side", PM_GOAL_KICK_OPP, true, 0, TPoint(47, 9), TPoint(30, -25), TPoint(40, 25),
       1, TPoint(35, 25)},
      // Kick-offs: stay in our half.
      {"their kick-off", PM_KICK_OFF_OPP, true, 0, TPoint(0, 0), TPoint(-10, 10), TPoint(5, 12), 1,
       TPoint(-1, 12)},
      {"their kick-off, at the line", PM_KICK_OFF_OPP, true, 0, TPoint(0, 0), TPoint(-1.2f, 12), TPoint(5, 12),
       0, TPoint(5, 12)},
      {"our kick-off", PM_KICK_OFF_OUR, false, 0, TPoint(0, 0), TPoint(-10, -10), TPoint(3, -12), 1,
       TPoint(-1, -12)},
      // After our offside: behind the ball.
      {"offside", PM_EVENT, false, EVENT_OFFSIDE_OUR, TPoint(10, 0), TPoint(-20, 0), TPoint(20, 5), 1,
       TPoint(8.5f, 5)},
  };
  for (const Set_Play_Row& row : rows) {
    SCOPED_TRACE(row.name);
    c->body_cmd.cycle = NO_CYCLE;
    c->inf.play_mode = row.play_mode;
    c->their_set_play = row.theirs;
    c->inf.referee_event = row.event;
    me->body_theta = 120;  // never on the way, so every row turns first
    place(row.from, row.ball);
    EXPECT_EQ(c->go_to_point(row.target, RUN_FASTEST, 1.0f, false), row.result);
    expect_turn_toward(row.heading);
  }
}

TEST_F(Movement, GoToPointWalksRoundTheBallAtTheirFreeKick) {
  their_set_play(PM_FREE_KICK_OPP);
  place(TPoint(-20, 0), TPoint(0, 0));
  me->body_theta = 120;
  TPoint target(20, 0);
  EXPECT_EQ(c->go_to_point(target, RUN_FASTEST, 1.0f, false), 1);
  // Both detour points are 20 m from the target at +-asin(11.15 / 20) from
  // the direction to the ball; equally near me, so the +alpha one.
  float alpha = std::asin(11.15f / 20);
  TPoint plus(20 - 20 * std::cos(alpha), -20 * std::sin(alpha));
  expect_turn_toward(plus);

  // Ball (0, -5), target (20, 0), me (0, -15): the +alpha detour is the one
  // nearer to me, the -alpha one has the smaller |y|. A free kick takes the
  // nearer, a kick-in the one nearer the middle.
  TPoint v = TPoint(0, -5) - target;
  float a = std::asin(11.15f / std::hypot(v.x, v.y));
  TPoint p_plus = target + TPoint(v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a));
  TPoint p_minus = target + TPoint(v.x * std::cos(a) + v.y * std::sin(a), -v.x * std::sin(a) + v.y * std::cos(a));
  for (int mode : {PM_FREE_KICK_OPP, PM_KICK_IN_OPP, PM_CORNER_KICK_OPP}) {
    SCOPED_TRACE(mode);
    their_set_play(mode);
    place(TPoint(0, -15), TPoint(0, -5));
    EXPECT_EQ(c->go_to_point(target, RUN_FASTEST, 1.0f, false), 1);
    expect_turn_toward(mode == PM_KICK_IN_OPP ? p_minus : p_plus);
  }
}

TEST_F(Movement, GoToPointDetourNeverProducesNaN) {
  // The target 9.5 m from the ball: 11.15 / 9.5 is beyond asin's domain.
  their_set_play(PM_FREE_KICK_OPP);
  place(TPoint(-20, 0), TPoint(0, 0));
  me->body_theta = 120;
  EXPECT_EQ(c->go_to_point(TPoint(9.5f, 0), RUN_FASTEST, 1.0f, false), 1);
  ASSERT_TRUE(queued(BODY_TURN));
  EXPECT_TRUE(std::isfinite(c->body_cmd.dir));
  EXPECT_EQ(std::string(c->body_cmd.text).find("nan"), std::string::npos);
}

TEST_F(Movement, GoToPointDodgesAPlayerItIsStuckAgainst) {
  c->inf.play_mode = PM_FREE_KICK_OUR;
  place(TPoint(0, 0), TPoint(20, 20));
  c->map->cycles_in_collision = 4;
  TPlayer& opp = c->map->opponents[3];
  opp.pos = TPoint(0.5f, 0);
  opp.pos_chance = 1;
  EXPECT_EQ(c->go_to_point(TPoint(-10, 0), RUN_FASTEST, 1.0f, false), 1);
  // Toward the point 10 m away at the direction to the opponent + 90.
  expect_turn_toward(TPoint(0, 10));

  // A teammate as close does the same; three cycles are not enough.
  opp.pos_chance = 0;
  TPlayer& mate = c->map->teammates[4];
  mate.pos = TPoint(0, -0.5f);
  mate.pos_chance = 1;
  me->body_theta = 0;
  EXPECT_EQ(c->go_to_point(TPoint(-10, 0), RUN_FASTEST, 1.0f, false), 1);
  // Direction -90 + 90 = 0: a dash along the body, away from the target.
  EXPECT_STREQ(c->body_cmd.text, "(dash 100.0)");
  c->map->cycles_in_collision = 3;
  me->body_theta = 0;
  EXPECT_EQ(c->go_to_point(TPoint(-10, 0), RUN_FASTEST, 1.0f, false), 1);
  EXPECT_STREQ(c->body_cmd.text, "(turn 180.0)");
}

// While walking, and on a restricted route that is still moving, the neck
// follows the ball's next position as seen after this cycle's body command.
TEST_F(Movement, GoToPointKeepsTheNeckOnTheBall) {
  const float to_ball = std::atan2(10.0f, 10.0f - 0.6f) / DEG;  // from (0.6, 0) after a full dash
  place(TPoint(0, 0), TPoint(10, 10));
  c->inf.sense.head_angle = 20;
  EXPECT_EQ(c->go_to_point(TPoint(10, 0), RUN_FASTEST, 1.0f, false), 1);
  EXPECT_STREQ(c->body_cmd.text, "(dash 100.0)");
  ASSERT_EQ(c->neck_cmd.cycle, c->local_cycle);
  EXPECT_NEAR(c->neck_cmd.angle, to_ball - 20, 0.1);

  // Our kick-off: the walk to (-1, y) instead of a target beyond the line.
  c->neck_cmd.cycle = NO_CYCLE;
  c->inf.play_mode = PM_KICK_OFF_OUR;
  place(TPoint(-11, 0), TPoint(0, 0));
  EXPECT_EQ(c->go_to_point(TPoint(5, 0), RUN_FASTEST, 1.0f, false), 1);
  EXPECT_STREQ(c->body_cmd.text, "(dash 100.0)");
  ASSERT_EQ(c->neck_cmd.cycle, c->local_cycle);
  EXPECT_NEAR(c->neck_cmd.angle, -20, 0.1);

  // Dodging: the neck turn is measured from my current body direction.
  c->inf.play_mode = PM_FREE_KICK_OUR;
  c->inf.sense.head_angle = 0;
  c->map->cycles_in_collision = 4;
  TPlayer& opp = c->map->opponents[3];
  opp.pos = TPoint(0.5f, 0);
  opp.pos_chance = 1;
  place(TPoint(0, 0), TPoint(20, 20));
  me->body_theta = 120;
  EXPECT_EQ(c->go_to_point(TPoint(-10, 0), RUN_FASTEST, 1.0f, false), 1);
  ASSERT_TRUE(queued(BODY_TURN));
  EXPECT_STREQ(c->neck_cmd.text, "(turn_neck -75.0)");
}

// go_to_ball carries out my interception estimate of this cycle.
TEST_F(Movement, GoToBallSendsTheEstimatesFirstCommand) {
  place(TPoint(0, 0), TPoint(10, 0));
  me->body_theta = 10;
  Ball_Intercept_Info& mine = c->map->teammate_intercepts[6];
  auto estimate = [&](bool close, float turn_angle, float dash_power, TPoint point, int mode, float cycles) {
    mine = Ball_Intercept_Info();
    mine.time = c->local_cycle;
    mine.found = true;
    mine.kind = 4;
    mine.close_ball = close;
    mine.turn_angle = turn_angle;
    mine.dash_power = dash_power;
    mine.point = point;
    mine.mode = mode;
    mine.cycles = cycles;
  };
  // A close-ball plan: its turn, or else its dash.
  estimate(true, 40, 0, TPoint(1, 1), 0, 2);
  EXPECT_EQ(c->go_to_ball(RUN_FASTEST), 1);
  EXPECT_STREQ(c->body_cmd.text, "(turn 30.0)");
  estimate(true, 360, -35, TPoint(1, 1), 0, 2);
  EXPECT_EQ(c->go_to_ball(RUN_FASTEST), 1);
  EXPECT_STREQ(c->body_cmd.text, "(dash -35.0)");

  // A far ball off my body line: turn to the estimate's direction first.
  estimate(false, 40, 1.0f, TPoint(20, 17), 3, 20);
  EXPECT_EQ(c->go_to_ball(RUN_FASTEST), 1);
  EXPECT_STREQ(c->body_cmd.text, "(turn 30.0)");
  // The side case close in time turns even when nearly in line.
  estimate(false, 10.5f, 1.0f, TPoint(20, 3.7f), 1, 13);
  EXPECT_EQ(c->go_to_ball(RUN_FASTEST), 1);
  EXPECT_TRUE(queued(BODY_TURN));
  // Nearly in line: dash for the target speed, less the speed I already have
  // along my body: (0.6 - 0.3) / 0.006 = 50.
  me->vel = TPoint(0.3f * std::cos(10 * DEG), 0.3f * std::sin(10 * DEG));
  estimate(false, 10.5f, 0.6f, TPoint(20, 3.7f), 2, 20);
  EXPECT_EQ(c->go_to_ball(RUN_FASTEST), 1);
  EXPECT_STREQ(c->body_cmd.text, "(dash 50.0)");
  // Moving backwards the speed is added; the power stays within range.
  me->vel = TPoint(-0.3f, 0);
  EXPECT_EQ(c->go_to_ball(RUN_FASTEST), 1);
  EXPECT_STREQ(c->body_cmd.text, "(dash 100.0)");

  // The ball straight or nearly straight behind me (the kicker at a
  // kick-off whose back is turned to the centre spot): turn round first,
  // never run away from it. The run along my body (mode 2) stays a dash.
  me->vel = TPoint(0, 0);
  for (float behind : {179.5f, 177.0f, -177.0f, 120.0f}) {
    SCOPED_TRACE(behind);
    const float a = me->body_theta + behind;
    estimate(false, a, 1.0f, TPoint(11.5f * std::cos(a * DEG), 11.5f * std::sin(a * DEG)), 3, 13);
    EXPECT_EQ(c->go_to_ball(RUN_FASTEST), 1);
    expect_turn_toward(mine.point);
  }
  estimate(false, me->body_theta, 1.0f, TPoint(-11.5f, 0), 2, 13);
  EXPECT_EQ(c->go_to_ball(RUN_FASTEST), 1);
  EXPECT_TRUE(queued(BODY_DASH));
}

// A sense_body whose effort is garbled to 0: no dash changes my speed, so a
// far ball asks for the full power of the wanted sign, and none when my speed
// is already the target (0 / 0 once made a full backward dash).
TEST_F(Movement, GoToBallWithoutEffort) {
  place(TPoint(0, 0), TPoint(20, 0));
  me->body_theta = 0;
  me->vel = TPoint(0.3f, 0);
  c->inf.sense.effort = 0;
  Ball_Intercept_Info& mine = c->map->teammate_intercepts[6];
  struct Case {
    float target_speed;
    int result;
    const char* text;  // the queued dash; nullptr none
  };
  for (const Case& k : {Case{0.6f, 1, "(dash 100.0)"}, Case{0.0f, 1, "(dash -100.0)"}, Case{0.3f, 3, nullptr}}) {
    SCOPED_TRACE(k.target_speed);
    mine = Ball_Intercept_Info();
    mine.time = c->local_cycle;
    mine.found = true;
    mine.kind = 4;
    mine.turn_angle = 0;
    mine.dash_power = k.target_speed;
    mine.point = TPoint(20, 0);
    mine.mode = 2;
    mine.cycles = 20;
    c->body_cmd.cycle = -35;
    EXPECT_EQ(c->go_to_ball(RUN_FASTEST), k.result);
    if (k.text != nullptr) {
      ASSERT_TRUE(queued(BODY_DASH));
      EXPECT_STREQ(c->body_cmd.text, k.text);
    } else {
      EXPECT_NE(c->body_cmd.cycle, c->local_cycle) << c->body_cmd.text;
    }
  }
}

TEST_F(Movement, FacingAndScanningHelpers) {
  place(TPoint(0, 0), TPoint(10, 10));
  // The ball 45 degrees to the side: the neck turns to it.
  EXPECT_EQ(c->face_to_ball(true), 3);
  EXPECT_STREQ(c->neck_cmd.text, "(turn_neck 45.0)");
  c->inf.sense.head_angle = 20;
  EXPECT_EQ(c->turn_neck_to_relative_ang(-30, true), 1);
  EXPECT_STREQ(c->neck_cmd.text, "(turn_neck -50.0)");
  c->inf.sense.head_angle = 0;
  EXPECT_EQ(c->face_to_rel_angle(60, true), 3);
  EXPECT_STREQ(c->neck_cmd.text, "(turn_neck 60.0)");
  EXPECT_EQ(c->face_to_rel_angle(120, true), 1);
  EXPECT_STREQ(c->body_cmd.text, "(turn 120.0)");

  // Scanning turns by the view width less the overlap, only on a new sight.
  c->inf.see.time_ = c->local_cycle;
  EXPECT_EQ(c->turn_to_scan_field(), 1);
  EXPECT_STREQ(c->body_cmd.text, "(turn 85.0)");
  c->inf.sense.view_width = WIDE;
  EXPECT_EQ(c->turn_to_scan_field(), 1);
  EXPECT_STREQ(c->body_cmd.text, "(turn 175.0)");
  c->inf.see.time_ = c->local_cycle - 1;
  EXPECT_EQ(c->turn_to_scan_field(), 3);
  EXPECT_EQ(c->body_cmd.cycle, NO_CYCLE);
}

TEST_F(Movement, PenaltyAreaHelpers) {
  int a = 0, b = 0;
  struct Row {
    TPoint p;
    int a, b;
  } rows[] = {{TPoint(36.6f, 0), 2, 1}, {TPoint(36.5f, 19.7f), 3, 2}, {TPoint(40, -19.7f), 1, 1}, {TPoint(0, 19.6f), 2, 2}};
  for (const Row& row : rows) {
    get_AB_place(row.p, &a, &b);
    EXPECT_EQ(a, row.a) << row.p.x << " " << row.p.y;
    EXPECT_EQ(b, row.b) << row.p.x << " " << row.p.y;
  }
  EXPECT_EQ(reverse(TPoint(1, 2), TPoint(-10, 0)), TPoint(1, 2));
  c->inf.side = 'r';
  EXPECT_EQ(reverse(TPoint(1, 2), TPoint(-10, 0)), TPoint(-21, -2));

  place(TPoint(20, -10), TPoint(0, 0));
  me->body_theta = 120;
  EXPECT_EQ(go_to_closest_penalty_area_corner(RUN_FASTEST), 1);
  expect_turn_toward(TPoint(35, -21.16f));
  EXPECT_EQ(go_to_penalty_area_corner(false, RUN_FASTEST), 1);
  expect_turn_toward(TPoint(35, 21.16f));
  EXPECT_EQ(go_to_x_by_point(TPoint(10, 0), RUN_FASTEST), 1);
  expect_turn_toward(TPoint(10, -14.34f));
  EXPECT_EQ(go_to_y_by_point(TPoint(0, 5), RUN_FASTEST), 1);
  expect_turn_toward(TPoint(35, 5));
}

}  // namespace
