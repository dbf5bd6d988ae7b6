// The with-ball assessor interface: the setters fill only their own fields,
// publishing clamps the value, the scan turn, and the twin base without the
// ball.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "frame/core.h"
#include "skills/objects.h"
#include "support/core_fixture.h"
#include "world/world.h"

namespace {

class With_Ball_Interface_Test : public script::Player_Fixture {
 protected:
  TWith_Ball assessor;
};

TEST_F(With_Ball_Interface_Test, PublishingClampsTheChance) {
  struct Row {
    float chance, published;
  };
  const Row rows[] = {{1.7f, 1.0f}, {-0.2f, 0}, {0.4f, 0.4f}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.chance);
    c->local_cycle += 1;
    assessor.proposal.chance = row.chance;
    assessor.fill_final();
    EXPECT_EQ(assessor.final_time, c->local_cycle);
    EXPECT_FLOAT_EQ(assessor.final_proposal.chance, row.published);
    if (std::isnan(row.chance)) {
      EXPECT_TRUE(std::isnan(assessor.proposal.chance));
    } else {
      EXPECT_FLOAT_EQ(assessor.proposal.chance, row.chance);  // the working value is kept
    }
  }
}

TEST_F(With_Ball_Interface_Test, SettersFillOnlyTheirOwnFields) {
  With_Ball_Proposal& p = assessor.proposal;
  // A kick after a tackle in the same cycle: the kick counts.
  assessor.tackle(60);
  EXPECT_TRUE(p.body_chosen);
  EXPECT_EQ(p.body_action, Body_Action::BODY_TACKLE);
  assessor.kick(-170, 2.2f, KICK_HARD, TURN_CCW);
  EXPECT_FALSE(p.body_chosen);
  EXPECT_EQ(p.ball_action, BALL_KICK);
  EXPECT_FLOAT_EQ(p.kick_dir, -170);
  EXPECT_FLOAT_EQ(p.kick_speed, 2.2f);
  EXPECT_EQ(p.kick_mode, KICK_HARD);
  EXPECT_EQ(p.kick_rot, TURN_CCW);
  EXPECT_FLOAT_EQ(p.tackle_power, 60);  // left as it was

  // A safe dribble after a long one keeps the long one's own fields.
  assessor.dribble_long(TPoint(20, 5), 80, 0.7f, 1.5f, true, true);
  assessor.dribble_safe(TPoint(10, -3), 50, 30, 1.0f, false);
  EXPECT_EQ(p.ball_action, BALL_DRIBBLE);
  EXPECT_EQ(p.dribble.type, 0);
  EXPECT_EQ(p.dribble.target, TPoint(10, -3));
  EXPECT_FLOAT_EQ(p.dribble.power, 50);
  EXPECT_FLOAT_EQ(p.dribble.value_a, 30);
  EXPECT_FALSE(p.dribble.flag_a);
  EXPECT_TRUE(p.dribble.flag_b);
  EXPECT_FLOAT_EQ(p.dribble.value_b, 0.7f);

  assessor.pass(TPoint(30, 10), 0.9f, KICK_MODERATE, TURN_CW);
  EXPECT_EQ(p.ball_action, BALL_PASS);
  EXPECT_EQ(p.pass_target, TPoint(30, 10));
  EXPECT_EQ(p.pass_mode, KICK_MODERATE);
  assessor.shield();
  EXPECT_EQ(p.ball_action, BALL_SHIELD);
  assessor.shoot();
  EXPECT_EQ(p.ball_action, BALL_SHOOT);
  EXPECT_FALSE(p.body_chosen);

  assessor.go_to_point(TPoint(1, 2), RUN_FAST, 2.0f, true, true, true);
  EXPECT_TRUE(p.body_chosen);
  EXPECT_EQ(p.body_action, Body_Action::BODY_GO_TO_POINT);
  assessor.say("hello");
  assessor.change_view(LOW, WIDE);
  assessor.make_empty();
  EXPECT_FALSE(p.do_say);
  EXPECT_FALSE(p.do_change_view);
  EXPECT_TRUE(p.go_flags[0]);
  EXPECT_FALSE(p.go_flags[1]);
  EXPECT_FALSE(p.go_flags[2]);
  EXPECT_STREQ(p.say_text, "hello");  // only the flag is cleared

  assessor.turn(TPoint(3, 4));
  EXPECT_EQ(p.turn_angle, FLT_MAX);
  EXPECT_EQ(p.body_action, Body_Action::BODY_TURN);
  assessor.face_ball();
  EXPECT_EQ(p.body_action, Body_Action::BODY_FACE_BALL);
  assessor.go_to_ball();
  EXPECT_EQ(p.body_action, Body_Action::BODY_GO_TO_BALL);

  // An over-long say text is cut to what the proposal holds.
  const std::string long_text(700, 'x');
  assessor.say(long_text.c_str());
  EXPECT_EQ(std::strlen(p.say_text), static_cast<size_t>(PROPOSAL_SAY_SIZE - 1));
}

TEST_F(With_Ball_Interface_Test, ScanTurn) {
  struct Row {
    const char* name;
    float angle, maxmoment, speed;
    int view;
    float turn;
  };
  const Row rows[] = {
      // L = 180 / (1 + 5 x 0.25) = 80: 2 x 30 < 80, k = 3, a = 120, not below 90.
      {"narrow start widened", 30, 180, 0.25f, 90, 240},
      {"already as wide as the view", 100, 180, 0, 90, 200},
      {"twice the angle beyond the turn limit", 60, 100, 0, 90, 120},
      // A limit beyond every share: the splitting ends when the share is 0
      // instead of running forever.
      {"limit beyond every share", 30, 400, 0, 180, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    c->maxmoment = row.maxmoment;
    c->inf.sense.speed = row.speed;
    c->inf.sense.view_width = row.view;
    assessor.proposal.turn_angle = row.angle;
    assessor.turn_to_scan_field();
    EXPECT_FLOAT_EQ(assessor.proposal.turn_angle, row.turn);
    EXPECT_EQ(assessor.proposal.body_action, Body_Action::BODY_TURN);
    EXPECT_TRUE(assessor.proposal.body_chosen);
  }
}

TEST_F(With_Ball_Interface_Test, WithoutTheBall) {
  TWithout_Ball w;
  for (int view : {45, 90, 180}) {
    c->inf.sense.view_width = view;
    w.turn_to_scan_field();
    EXPECT_FLOAT_EQ(w.proposal.turn_angle, view < 50 ? view : 50);
  }
  w.tackle(30);
  EXPECT_EQ(w.proposal.body_action, Body_Action::BODY_TACKLE);
  EXPECT_FLOAT_EQ(w.proposal.tackle_power, 30);

  // Publishing takes the command lock and hands over to the dispatcher,
  // which sends nothing while the ball is not mine and nothing is queued.
  c->local_cycle = 40;
  w.proposal.chance = 3;
  w.fill_final();
  EXPECT_EQ(w.final_time, 40);
  EXPECT_FLOAT_EQ(w.final_proposal.chance, 1);
  EXPECT_EQ(pthread_mutex_trylock(&c->command_mutex), 0);
  pthread_mutex_unlock(&c->command_mutex);

  TRun_Assesser run;
  run.assess();
  EXPECT_EQ(run.proposal.go_target, TPoint(52.5f, 30));
  EXPECT_EQ(run.proposal.run_mode, RUN_FAST);
  EXPECT_EQ(run.final_time, -1);  // it does not publish
}

}  // namespace
