// Forward prediction: ball and player movement, stamina bookkeeping, the
// queued-action forms and the average running speed.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/core.h"
#include "support/core_fixture.h"
#include "support/scene.h"
#include "world/world.h"

namespace {

using scene::kPi;
using scene::len;

class Predict_Test : public script::Player_Fixture {
 protected:
  void SetUp() override {
    Player_Fixture::SetUp();
    w = map;
    me = w->me;
    me->pos = TPoint(0, 0);
    me->vel = TPoint(0, 0);
    me->body_theta = 0;
    me->pos_chance = 1.0f;
    core->inf.sense.speed = 0;
    core->local_cycle = 50;
    w->ball.pos = TPoint(10, 0);
    w->ball.vel = TPoint(0, 0);
    w->ball.pos_chance = 1.0f;
    w->ball.vel_chance = 1.0f;
  }

  // The error texts given to the core's error hook during the test.
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const std::string& line : script::core_log_lines())
      if (line.rfind("error: ", 0) == 0) out.push_back(line.substr(7));
    return out;
  }

  TWorld_Model* w = nullptr;
  TPlayer* me = nullptr;
};

TEST_F(Predict_Test, BallDecaysBeforeItMovesAndIsCappedFirst) {
  w->ball.vel = TPoint(1, 0);
  TPoint p = w->ball.estimate_future_pos(1, TPoint(0, 0));
  EXPECT_NEAR(p.x, 10.94f, 1e-5);
  EXPECT_NEAR(p.y, 0.0f, 1e-6);

  // A kick added to the current velocity is cut to ball_speed_max before the
  // first decay: 2 + 2 -> 2.7 -> 2.538.
  w->ball.vel = TPoint(2, 0);
  p = w->ball.estimate_future_pos(1, TPoint(2, 0));
  EXPECT_NEAR(p.x, 10 + 2.7f * 0.94f, 1e-4);

  // An unknown velocity counts as zero; zero or negative cycles leave it.
  w->ball.vel_chance = 0.3f;
  EXPECT_NEAR(w->ball.estimate_future_pos(5, TPoint(0, 0)).x, 10.0f, 1e-6);
  w->ball.vel_chance = 1.0f;
  EXPECT_NEAR(w->ball.estimate_future_pos(0, TPoint(0, 0)).x, 10.0f, 1e-6);
  EXPECT_NEAR(w->ball.estimate_future_pos(-3, TPoint(0, 0)).x, 10.0f, 1e-6);

  // ball_predicted_position(n) is the same series.
  TPoint q = w->ball_predicted_position(3);
  float v = 2 * 0.94f;
  EXPECT_NEAR(q.x, 10 + v + v * 0.94f + v * 0.94f * 0.94f, 1e-4);
}

TEST_F(Predict_Test, BallPredictionLooksAtMostAThousandCyclesAhead) {
  // A ball that never slows down, asked for an absurd number of cycles,
  // ends after the cap instead of looping for ever.
  core->ball_decay = 1.0f;
  w->ball.vel = TPoint(0.5f, 0);
  TPoint p = w->ball.estimate_future_pos(2000000000, TPoint(0, 0));
  EXPECT_NEAR(p.x, 10 + 0.5f * 1000, 1e-2);
}

TEST_F(Predict_Test, TurnFirstSpendsTheFirstCycleEvenOnAZeroTurn) {
  // Three cycles from rest: plain dashing covers full_dash_dist[3] = 2.376;
  // with turn_first the first cycle turns by 0 and only two cycles dash.
  TPoint dash3 = w->my_predicted_position_with_turn(0, 3, 100, false, 0);
  EXPECT_NEAR(dash3.x, 2.376f, 1e-4);
  TPoint turn_then_dash = w->my_predicted_position_with_turn(0, 3, 100, true, 0);
  EXPECT_NEAR(turn_then_dash.x, 1.44f, 1e-4);
  EXPECT_NEAR(turn_then_dash.y, 0.0f, 1e-5);

  // A 90 degree turn at rest is made in one cycle; then two dashes along +y.
  TPoint turned = w->my_predicted_position_with_turn(90, 3, 100, true, 0);
  EXPECT_NEAR(turned.x, 0.0f, 1e-4);
  EXPECT_NEAR(turned.y, 1.44f, 1e-4);

  // The largest turn shrinks with the sensed speed: at speed 1 it is
  // 180 / 6 = 30 degrees, so a 60 degree turn takes two cycles.
  core->inf.sense.speed = 1.0f;
  TPoint slow_turn = w->my_predicted_position_with_turn(60, 3, 100, true, 0);
  EXPECT_NEAR(slow_turn.x, 0.6f * std::cos(60 * kPi / 180), 1e-4);
  EXPECT_NEAR(slow_turn.y, 0.6f * std::sin(60 * kPi / 180), 1e-4);
}

TEST_F(Predict_Test, WaitingCyclesAreChargedWithTheDashPower) {
  // Stamina 1300 with the thresholds at 1200 and a buffer of 10: the first
  // cycle's power is cut to 90; charging the waiting cycles leaves only 45
  // for the one dashing cycle (0.27 m). Without the charge it would be 90.
  core->inf.sense.stamina = 1300;
  TPoint p = w->my_predicted_position(3, 100, 2);
  EXPECT_NEAR(p.x, 45 * 0.006f, 1e-4);
}

TEST_F(Predict_Test, AccelerationIsLimitedByThePredictedStamina) {
  // With no stamina thresholds and a negative buffer the corrected power
  // (100) exceeds the stamina (50): the dash accelerates with 50.
  core->effort_dec_stamina = 0;
  core->recover_dec_stamina = 0;
  core->power_buffer = -100;
  core->inf.sense.stamina = 50;
  TPoint p = w->my_predicted_position(1, 100, 0);
  EXPECT_NEAR(p.x, 50 * 0.006f, 1e-5);
  p = w->my_predicted_position(1, -100, 0);
  EXPECT_NEAR(p.x, -50 * 0.006f, 1e-5);
}

TEST_F(Predict_Test, StaminaBookkeepingOfOneDash) {
  struct Row {
    float stamina, effort, recovery, power;
    float want_stamina, want_effort, want_recovery;
  };
  const Row rows[] = {
      // A backward dash costs twice its power: 1000 - 80 = 920, below both
      // thresholds (1200): recovery and effort drop, then 0.998 x 45 comes back.
      {1000, 1.0f, 1.0f, -40, 920 + 0.998f * 45, 0.995f, 0.998f},
      // Plenty of stamina: effort grows back (at most 1), the stamina is capped.
      {3990, 0.995f, 1.0f, 0, 4000, 1.0f, 1.0f},
      {3000, 0.9f, 1.0f, 100, 2945, 0.91f, 1.0f},
      // Stamina never goes below zero before the recovery step.
      {50, 0.7f, 0.6f, 100, 0 + 0.598f * 45, 0.695f, 0.598f},
      // At their minimum, effort and recovery no longer drop.
      {500, 0.6f, 0.5f, 100, 400 + 0.5f * 45, 0.6f, 0.5f},
  };
  for (const Row& r : rows) {
    float s = r.stamina, e = r.effort, rec = r.recovery;
    w->update_predicted_stamina_with_dash(&s, &e, &rec, r.power);
    EXPECT_NEAR(s, r.want_stamina, 1e-3) << r.stamina << " " << r.power;
    EXPECT_NEAR(e, r.want_effort, 1e-5) << r.stamina << " " << r.power;
    EXPECT_NEAR(rec, r.want_recovery, 1e-5) << r.stamina << " " << r.power;
  }
}

TEST_F(Predict_Test, QueuedActions) {
  me->body_theta = 10;
  // Nothing queued: one cycle of drifting, body unchanged.
  me->vel = TPoint(0.2f, 0);
  EXPECT_NEAR(w->my_predicted_position_with_queued_actions().x, 0.2f, 1e-5);
  EXPECT_NEAR(w->my_predicted_body_angle_with_queued_actions(), 10.0f, 1e-5);

  // A dash queued for this cycle.
  core->body_cmd.cycle = core->local_cycle;
  core->body_cmd.kind = BODY_DASH;
  core->body_cmd.power = 100;
  TPoint p = w->my_predicted_position_with_queued_actions();
  EXPECT_NEAR(p.x, 0.2f + 0.6f * std::cos(10 * kPi / 180), 1e-4);
  EXPECT_NEAR(p.y, 0.6f * std::sin(10 * kPi / 180), 1e-4);

  // A dash queued for an earlier cycle does not count.
  core->body_cmd.cycle = core->local_cycle - 1;
  EXPECT_NEAR(w->my_predicted_position_with_queued_actions().x, 0.2f, 1e-5);

  // A queued turn: the body direction is brought into -180..180.
  core->body_cmd.cycle = core->local_cycle;
  core->body_cmd.kind = BODY_TURN;
  core->body_cmd.dir = 175;
  EXPECT_NEAR(w->my_predicted_body_angle_with_queued_actions(), -175.0f, 1e-4);

  // The relative direction of a point from where I drift to, from the
  // turned body: (0.2, 0) -> (0.2, 10) is 90 degrees, minus -175 -> -95.
  EXPECT_NEAR(w->predicted_point_rel_angle_from_body_with_queued_actions(TPoint(0.2f, 10)), -95.0f, 1e-3);
}

TEST_F(Predict_Test, KickPowerAboveOneHundredCountsAsOneHundred) {
  // Ball 0.785 m ahead: kick rate 0.027 x (1 - 0.25 x 0.4 / 0.7) = 0.02314;
  // power 150 would give 3.47 (cut to 2.7), power 100 gives 2.314.
  w->ball.pos = TPoint(0.785f, 0);
  w->ball.vel = TPoint(0, 0);
  float rate = 0.027f * (1 - 0.25f * (0.785f - 0.385f) / 0.7f);
  TPoint p = w->ball_predicted_position(1, 150, 0);
  EXPECT_NEAR(p.x, 0.785f + rate * 100 * 0.94f, 1e-3);
  EXPECT_NEAR(p.y, 0.0f, 1e-4);

  // A kick queued for this cycle is applied; without one the ball drifts.
  core->body_cmd.cycle = core->local_cycle;
  core->body_cmd.kind = BODY_KICK;
  core->body_cmd.power = 100;
  core->body_cmd.dir = 0;
  EXPECT_NEAR(w->ball_predicted_position_with_queued_actions(1).x, p.x, 1e-3);
  core->body_cmd.kind = BODY_DASH;
  EXPECT_NEAR(w->ball_predicted_position_with_queued_actions(1).x, 0.785f, 1e-5);

  // The kick direction is relative to my body (and the ball, now at -90
  // degrees from the body, is kicked at a lower rate).
  me->body_theta = 90;
  float side_rate = 0.027f * (1 - 0.25f * 90 / 180 - 0.25f * (0.785f - 0.385f) / 0.7f);
  p = w->ball_predicted_position(1, 100, -90);
  EXPECT_NEAR(p.x, 0.785f + side_rate * 100 * 0.94f, 1e-3);
}

TEST_F(Predict_Test, BallWillBeKickable) {
  w->ball.pos = TPoint(2.0f, 0);
  w->ball.vel = TPoint(-0.5f, 0);
  // Next cycle the ball is at 2 - 0.47 = 1.53, me at 0.6 after a full dash.
  EXPECT_TRUE(w->ball_will_be_kickable(1, 100, 0));
  EXPECT_FALSE(w->ball_will_be_kickable(1, 0, 0));
  // A buffer narrows the area: 0.93 away against 1.085 - 0.035 - 0.2.
  EXPECT_FALSE(w->ball_will_be_kickable(1, 100, 0.2f));
  EXPECT_TRUE(errors().empty());

  me->pos_chance = 0.69f;
  EXPECT_FALSE(w->ball_will_be_kickable(1, 100, 0));
  EXPECT_EQ(errors(), std::vector<std::string>{"ball_will_be_kickable: I don't know present"});

  // The position prediction still computes from an uncertain record and
  // reports it.
  script::core_log_lines().clear();
  TPoint p = w->my_predicted_position(1, 100, 0);
  EXPECT_NEAR(p.x, 0.6f, 1e-5);
  EXPECT_EQ(errors(), std::vector<std::string>{"Can't predict future if don't know present"});
}

TEST_F(Predict_Test, SpeedAtMyFootThatLeavesASpeedAtAPoint) {
  // A ball meant to stop at the point: it covers d = v / (1 - decay).
  EXPECT_NEAR(w->vel_at_point_2_vel_at_foot(TPoint(10, 0), 0), 10 * 0.06f, 1e-5);
  // Otherwise the steps counted back from the point, speed, speed / e,
  // speed / e^2 ..., cover the distance in k steps and the foot speed is
  // speed / e^k.
  const float grow = 1 / 0.94f;
  for (float speed : {0.5f, 1.0f, 2.0f}) {
    float foot = w->vel_at_point_2_vel_at_foot(TPoint(0, 15), speed);
    float k = std::log(foot / speed) / std::log(grow);
    float covered = speed * (std::pow(grow, k) - 1) / (grow - 1);
    EXPECT_NEAR(covered, 15.0f, 1e-2) << speed;
    EXPECT_GT(foot, speed);
  }
}

TEST_F(Predict_Test, OtherPlayersMoveWithTheirAcceleration) {
  TPoint p = w->estimate_player_pos(TPoint(1, 1), TPoint(0, 0), 2, TPoint(0.6f, 0));
  EXPECT_NEAR(p.x, 1 + 0.6f + (0.6f * 0.4f + 0.6f), 1e-5);
  // The speed is capped at player_speed_max.
  p = w->estimate_player_pos(TPoint(0, 0), TPoint(0, 0), 1, TPoint(3, 4));
  EXPECT_NEAR(len(p), 1.0f, 1e-5);
  EXPECT_NEAR(w->estimate_player_pos(TPoint(2, 3), TPoint(1, 0), 0, TPoint(1, 0)).x, 2.0f, 1e-6);
}

TEST_F(Predict_Test, AverageSpeed) {
  // full_dash_dist with the defaults: 0, 0.6, 1.44, 2.376, ...
  EXPECT_NEAR(w->full_dash_dist[1], 0.6f, 1e-6);
  EXPECT_NEAR(w->full_dash_dist[2], 1.44f, 1e-5);
  EXPECT_NEAR(w->average_speed(1, 0), 0.6f, 1e-6);
  EXPECT_NEAR(w->average_speed(3, 0), 2.376f / 3, 1e-5);
  // Beyond ten cycles one metre per further cycle.
  EXPECT_NEAR(w->average_speed(12, 0), (w->full_dash_dist[10] + 2) / 12, 1e-5);
  // The drift of an initial speed: 0.5 x (1 - 0.4^2) / 0.6 = 0.7 over 2.
  EXPECT_NEAR(w->average_speed(2, 0.5f), (1.44f + 0.7f) / 2, 1e-5);
  // A count of 0 or below is taken as one cycle: positive and finite.
  EXPECT_NEAR(w->average_speed(0, 0), 0.6f, 1e-6);
  EXPECT_NEAR(w->average_speed(-7, 0.2f), w->average_speed(1, 0.2f), 1e-6);
  EXPECT_TRUE(std::isfinite(w->average_speed(2000000000, 0.1f)));
}

}  // namespace
