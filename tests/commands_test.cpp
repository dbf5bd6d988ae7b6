// Command primitives: formats, return codes, one record per kind and cycle,
// replacement within a cycle, refusals while play is stopped, argument checks
// and the kick-effect ring.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frame/core.h"
#include "support/core_fixture.h"
#include "support/udp_sink.h"

namespace {

using script::Core_Fixture;

// Fixture over Core_Fixture's core c: SetUp puts it at local cycle 10 in play, with stamina 4000,
// effort 1 and a normal, high-quality view, so any refusal or correction a test sees comes only
// from what that test changes. Records that were dropped or never queued read cycle -35 in the
// checks below; commands sent at once need connect(), and without it their send fails.
class Commands_Test : public Core_Fixture {
 protected:
  void SetUp() override {
    Core_Fixture::SetUp();
    c->local_cycle = 10;
    c->play_stopped = false;
    c->inf.sense.stamina = 4000;
    c->inf.sense.effort = 1;
    c->inf.sense.view_width = NORMAL;
    c->inf.sense.view_quality = HIGH;
    // Points me at teammate slot 2; later tests set its vel_chance and pos through this pointer.
    c->map->me = &c->map->teammates[2];
  }
  // Attaches the UDP sink as the agent's peer; the assertion ends the test early if the core's
  // socket did not open.
  void connect() {
    sink.connect_agent();
    ASSERT_GE(net->socket, 0);
  }
  script::Udp_Sink sink;
};

// Each case queues one command, expects 1 back and compares the text in the record of its kind.
// Dash, turn, kick and tackle all write body_cmd, and both point cases write point_cmd, so each
// case overwrites the one before it of that kind. Say keeps only ten characters, as the long case
// shows, and numbers print with one decimal.
TEST_F(Commands_Test, QueuedCommandsFormTheirTexts) {
  struct Case {
    const char* name;
    int (*queue)(TCore*);
    const char* text;
    const char* (*record)(TCore*);
  };
  auto body = [](TCore* k) -> const char* { return k->body_cmd.text; };
  auto neck = [](TCore* k) -> const char* { return k->neck_cmd.text; };
  auto say = [](TCore* k) -> const char* { return k->say_cmd.text; };
  auto attention = [](TCore* k) -> const char* { return k->attention_cmd.text; };
  auto point = [](TCore* k) -> const char* { return k->point_cmd.text; };
  const Case cases[] = {
      {"dash", [](TCore* k) { return k->dash(80, false); }, "(dash 80.0)", body},
      {"dash back", [](TCore* k) { return k->dash(-35.55f, true); }, "(dash -35.5)", body},
      {"turn", [](TCore* k) { return k->turn(-45.25f, false); }, "(turn -45.2)", body},
      {"kick", [](TCore* k) { return k->kick(50, 30, false); }, "(kick 50.0 30.0)", body},
      {"tackle", [](TCore* k) { return k->tackle(-60); }, "(tackle -60.0)", body},
      {"turn_neck", [](TCore* k) { return k->turn_neck(35, false); }, "(turn_neck 35.0)", neck},
      {"say", [](TCore* k) { return k->say("abcdefghij"); }, "(say \"abcdefghij\")", say},
      {"say long", [](TCore* k) { return k->say("abcdefghijklmn"); }, "(say \"abcdefghij\")", say},
      {"attention", [](TCore* k) { return k->attention_to(5); }, "(attentionto our 5)", attention},
      {"point", [](TCore* k) { return k->point_to(12.34f, -5); }, "(pointto 12.3 -5.0)", point},
      {"point off", [](TCore* k) { return k->point_off(); }, "(pointto off)", point},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.queue(c), 1) << k.name;
    EXPECT_STREQ(k.record(c), k.text) << k.name;
  }
  // All five kinds now hold records stamped with cycle 10, so each is_update test reports true.
  EXPECT_TRUE(c->action_is_update());
  EXPECT_TRUE(c->turn_neck_is_update());
  EXPECT_TRUE(c->say_is_update());
  EXPECT_TRUE(c->attention_to_is_update());
  EXPECT_TRUE(c->point_to_is_update());
  // Tackle was the last body command, and its argument lands in power, not in dir.
  EXPECT_EQ(c->body_cmd.kind, BODY_TACKLE);
  EXPECT_FLOAT_EQ(c->body_cmd.power, -60);

  // attention_off only queues when a focus target is set, given here as 3.
  c->inf.sense.focus_target = 3;
  EXPECT_EQ(c->attention_off(), 1);
  EXPECT_STREQ(c->attention_cmd.text, "(attentionto off)");

  // Records hold the cycle they were queued for.
  c->local_cycle = 11;
  EXPECT_FALSE(c->action_is_update());
  EXPECT_FALSE(c->turn_neck_is_update());
  EXPECT_FALSE(c->say_is_update());
  EXPECT_FALSE(c->attention_to_is_update());
  EXPECT_FALSE(c->point_to_is_update());
}

// Within one cycle a second body command replaces the first and logs a DELETE line naming the kind
// it displaced: the kick replaces the dash, then the turn replaces the kick.
TEST_F(Commands_Test, OneBodyActionPerCycleTheLastReplacesTheEarlier) {
  EXPECT_EQ(c->dash(60, false), 1);
  EXPECT_EQ(c->kick(40, -20, false), 1);
  EXPECT_TRUE(logged("log 30: DELETE: a dash action was in queue"));
  EXPECT_EQ(c->turn(30, false), 1);
  EXPECT_TRUE(logged("log 35: DELETE: a kick action was in queue"));
  EXPECT_EQ(c->body_cmd.kind, BODY_TURN);
  EXPECT_STREQ(c->body_cmd.text, "(turn 30.0)");
  EXPECT_EQ(c->body_cmd.cycle, 10);

  // A record of an earlier cycle is simply overwritten.
  c->local_cycle = 11;
  // The log is cleared so the next check proves that overwriting a record from cycle 10 logs
  // nothing.
  script::core_log_lines().clear();
  EXPECT_EQ(c->dash(60, false), 1);
  EXPECT_TRUE(script::core_log_lines().empty());
  EXPECT_EQ(c->body_cmd.cycle, 11);

  // turn(0) and dash(0) cancel what was queued this cycle.
  EXPECT_EQ(c->turn(0, false), 3);
  EXPECT_EQ(c->body_cmd.cycle, -35);
  EXPECT_TRUE(logged("log 35: turn with zero angle!"));
  EXPECT_EQ(c->kick(40, 0, false), 1);
  EXPECT_EQ(c->dash(0, false), 3);
  EXPECT_EQ(c->body_cmd.cycle, -35);
  EXPECT_EQ(c->kick(40, 0, false), 1);
  EXPECT_EQ(c->kick(0, 0, false), 3);
  EXPECT_EQ(c->body_cmd.cycle, -35);
  EXPECT_TRUE(logged("log 35: kick with zero power!"));
}

// With play stopped, dash and kick return 3 without touching body_cmd, while turn, turn_neck and
// say still queue and return 1.
TEST_F(Commands_Test, DashAndKickRefuseWhilePlayIsStopped) {
  EXPECT_EQ(c->turn(20, false), 1);
  c->play_stopped = true;
  EXPECT_EQ(c->dash(50, false), 3);
  EXPECT_EQ(c->kick(50, 10, false), 3);
  // The queued turn stays as it was.
  EXPECT_EQ(c->body_cmd.cycle, 10);
  EXPECT_STREQ(c->body_cmd.text, "(turn 20.0)");
  // Turning, the neck and the say still work.
  EXPECT_EQ(c->turn(25, false), 1);
  EXPECT_EQ(c->turn_neck(-20, false), 1);
  EXPECT_EQ(c->say("abc"), 1);
}

TEST_F(Commands_Test, TurnNormalisesChecksAndCorrectsForSpeed) {
  // 200 degrees is normalised into -180..180 before formatting: 200 - 360 = -160.
  EXPECT_EQ(c->turn(200, false), 1);
  EXPECT_STREQ(c->body_cmd.text, "(turn -160.0)");

  // With the moment range narrowed to ±90, a 120 turn returns 0, logs an error and also drops the
  // turn queued before it.
  c->minmoment = -90;
  c->maxmoment = 90;
  EXPECT_EQ(c->turn(120, false), 0);
  EXPECT_EQ(c->body_cmd.cycle, -35);
  EXPECT_TRUE(logged("error: turn angle is not correct :  120.00"));
  c->minmoment = -180;
  c->maxmoment = 180;

  // With a known own velocity the turn asks for more, so the body turns by
  // the requested angle; the record keeps the expected body turn.
  c->inf.sense.speed = 0.2f;
  // Worked numbers: speed 0.2 and inertia moment 5 give a divisor of 1 + 5 * 0.2 = 2, so asking
  // for 30 sends 60 while dir keeps 30. At vel_chance 0.3 no correction is made: 30 is sent and
  // dir holds 30 / 2 = 15, the turn the body makes.
  c->inertia_moment = 5;
  c->map->me->vel_chance = 0.5f;
  EXPECT_EQ(c->turn(30, false), 1);
  EXPECT_STREQ(c->body_cmd.text, "(turn 60.0)");
  EXPECT_FLOAT_EQ(c->body_cmd.dir, 30);
  c->map->me->vel_chance = 0.3f;
  EXPECT_EQ(c->turn(30, false), 1);
  EXPECT_STREQ(c->body_cmd.text, "(turn 30.0)");
  EXPECT_FLOAT_EQ(c->body_cmd.dir, 15);
  // The corrected moment is capped at the largest turn.
  c->map->me->vel_chance = 1;
  // 120 * 2 = 240 is over the largest moment, so 180 goes out and dir holds 180 / 2 = 90.
  EXPECT_EQ(c->turn(120, false), 1);
  EXPECT_STREQ(c->body_cmd.text, "(turn 180.0)");
  EXPECT_FLOAT_EQ(c->body_cmd.dir, 90);
}

TEST_F(Commands_Test, DashPowerFollowsTheStamina) {
  // Thresholds 1200 and 1200, buffer 10.
  struct Case {
    int stamina;
    float power;
    int result;
    const char* text;
  };
  // Traced: at stamina 1300 the usable margin is 1300 - 1200 - 10 = 90, so 100 becomes 90, 40
  // stays, and -100 becomes -45, half the margin. At 1210 the margin is 0 and at 1100 it is below
  // 0, so the dash returns 3 and queues nothing. At 4000, 150 passes without clamping.
  for (Case k : {Case{1210, 50, 3, nullptr}, Case{1300, -100, 1, "(dash -45.0)"},
                 Case{1300, 100, 1, "(dash 90.0)"}, Case{1300, 40, 1, "(dash 40.0)"},
                 Case{1100, 30, 3, nullptr}, Case{1100, -30, 3, nullptr}, Case{4000, 150, 1, "(dash 150.0)"}}) {
    // Reset before each case so that a refused dash shows as an untouched -35 record.
    c->body_cmd.cycle = -35;
    c->inf.sense.stamina = k.stamina;
    EXPECT_EQ(c->dash(k.power, false), k.result) << k.stamina << " " << k.power;
    if (k.text != nullptr)
      EXPECT_STREQ(c->body_cmd.text, k.text);
    else
      EXPECT_EQ(c->body_cmd.cycle, -35);
  }
  EXPECT_TRUE(logged("log 35: dash power corrected to zero!"));

  // The same rule called directly: -100 at stamina 1000 gives 0, and correct_dash_power reads the
  // sensed stamina, 1250, leaving 1250 - 1200 - 10 = 40.
  EXPECT_FLOAT_EQ(c->correct_dash_power_for_stamina(50, 1210), 0);
  EXPECT_FLOAT_EQ(c->correct_dash_power_for_stamina(-100, 1300), -45);
  EXPECT_FLOAT_EQ(c->correct_dash_power_for_stamina(-100, 1000), 0);
  c->inf.sense.stamina = 1250;
  EXPECT_FLOAT_EQ(c->correct_dash_power(100), 40);
}

TEST_F(Commands_Test, KickDirectionGoesOutNormalised) {
  // 270 goes out as -90 and -540 as -180; dir and power keep the sent values, and kind marks a
  // kick.
  EXPECT_EQ(c->kick(50, 270, false), 1);
  EXPECT_STREQ(c->body_cmd.text, "(kick 50.0 -90.0)");
  EXPECT_FLOAT_EQ(c->body_cmd.dir, -90);
  EXPECT_FLOAT_EQ(c->body_cmd.power, 50);
  EXPECT_EQ(c->body_cmd.kind, BODY_KICK);
  EXPECT_EQ(c->kick(100, -540, false), 1);
  EXPECT_STREQ(c->body_cmd.text, "(kick 100.0 -180.0)");

  c->minmoment = -90;
  c->maxmoment = 90;
  // The range check runs after normalisation: 120 is refused with 0 and an error, but 300 becomes
  // -60 and passes.
  EXPECT_EQ(c->kick(50, 120, false), 0);
  EXPECT_EQ(c->body_cmd.cycle, -35);
  EXPECT_TRUE(logged("error: kick angle is not correct :  120.00"));
  EXPECT_EQ(c->kick(50, 300, false), 1);  // -60
  EXPECT_STREQ(c->body_cmd.text, "(kick 50.0 -60.0)");
}

TEST_F(Commands_Test, FieldPlayerKicksNothingWhileOurGoalieHoldsTheBall) {
  // While goalie_catch is set, a field player's kick still returns 1 but nothing is queued. Once
  // is_goalie is set the same kick is queued for cycle 10, and kick_to formats its power and
  // direction the same way.
  c->goalie_catch = 1;
  EXPECT_EQ(c->kick(50, 10, false), 1);
  EXPECT_EQ(c->body_cmd.cycle, -35);
  c->is_goalie = 1;
  EXPECT_EQ(c->kick(50, 10, false), 1);
  EXPECT_EQ(c->body_cmd.cycle, 10);
  EXPECT_EQ(c->kick_to(30, 5), 1);
  EXPECT_STREQ(c->body_cmd.text, "(kick 30.0 5.0)");
}

TEST_F(Commands_Test, TurnNeckChecksItsRange) {
  // Angles under 1 degree in size return 3 and drop the queued neck turn. 190 is normalised to
  // -170, and a second neck turn in the same cycle replaces the first with a DELETE log.
  EXPECT_EQ(c->turn_neck(40, false), 1);
  EXPECT_EQ(c->turn_neck(0.5f, false), 3);
  EXPECT_EQ(c->neck_cmd.cycle, -35);
  EXPECT_TRUE(logged("log 35: turn_neck angle is too small!"));
  EXPECT_EQ(c->turn_neck(-0.99f, false), 3);
  EXPECT_EQ(c->turn_neck(190, false), 1);
  EXPECT_STREQ(c->neck_cmd.text, "(turn_neck -170.0)");
  EXPECT_FLOAT_EQ(c->neck_cmd.angle, -170);
  EXPECT_EQ(c->turn_neck(20, false), 1);
  EXPECT_TRUE(logged("log 35: DELETE: a turn_neck was in queue."));

  // Narrowed to ±90, a 100 neck turn is an error: 0 comes back and the record is dropped.
  c->minneckmoment = -90;
  c->maxneckmoment = 90;
  EXPECT_EQ(c->turn_neck(100, false), 0);
  EXPECT_EQ(c->neck_cmd.cycle, -35);
  EXPECT_TRUE(logged("error: turn_neck angle is not correct : 100.00"));
}

// An argument that is not a finite number is out of range: nothing is
// queued, the record of that kind is dropped, 0 comes back.
TEST_F(Commands_Test, NonFiniteArgumentsAreOutOfRange) {
  const float nan = std::nanf("");
  const float inf = HUGE_VALF;
  struct Case {
    const char* name;
    int (*queue)(TCore*, float);
  };
  const Case body_cases[] = {
      {"turn", [](TCore* k, float v) { return k->turn(v, false); }},
      {"dash", [](TCore* k, float v) { return k->dash(v, false); }},
      {"kick power", [](TCore* k, float v) { return k->kick(v, 10, false); }},
      {"kick dir", [](TCore* k, float v) { return k->kick(50, v, false); }},
  };
  // Each value is preceded by a valid turn, so the -35 check proves that the non-finite call
  // dropped an existing record rather than finding an empty one.
  for (const Case& k : body_cases) {
    for (float v : {nan, inf, -inf}) {
      ASSERT_EQ(c->turn(20, false), 1);
      EXPECT_EQ(k.queue(c, v), 0) << k.name << " " << v;
      EXPECT_EQ(c->body_cmd.cycle, -35) << k.name << " " << v;
    }
  }
  for (float v : {nan, inf, -inf}) {
    ASSERT_EQ(c->turn_neck(20, false), 1);
    EXPECT_EQ(c->turn_neck(v, false), 0) << v;
    EXPECT_EQ(c->neck_cmd.cycle, -35) << v;
  }
}

// Refused with 3 are the current focus target 4, the numbers 0, 12 and -1, and the agent's own
// uniform 9; 11 is accepted. attention_off with no focus target also returns 3.
TEST_F(Commands_Test, AttentionNeedsAnotherTeammate) {
  c->inf.sense.focus_target = 4;
  c->inf.uniform = 9;
  for (int unum : {4, 0, 12, -1, 9}) EXPECT_EQ(c->attention_to(unum), 3) << unum;
  EXPECT_EQ(c->attention_cmd.cycle, -35);
  EXPECT_EQ(c->attention_to(11), 1);
  c->inf.sense.focus_target = 0;
  c->attention_cmd.cycle = -35;
  EXPECT_EQ(c->attention_off(), 3);
  EXPECT_EQ(c->attention_cmd.cycle, -35);
}

TEST_F(Commands_Test, ChangeViewGoesOutAtOnce) {
  // With the send flag, change_view writes the datagram at once. A view already in force returns
  // 3. A new one returns 1, updates the sensed view, clears view_cmd to cycle -1 and records the
  // sent view in last_view_cmd for cycle 10.
  connect();
  EXPECT_EQ(c->change_view(NORMAL, HIGH, false), 3);  // already in force
  EXPECT_EQ(c->change_view(NARROW, HIGH, true), 1);
  EXPECT_EQ(sink.receive(), script::datagram("(change_view narrow high)"));
  EXPECT_EQ(c->inf.sense.view_width, NARROW);
  EXPECT_EQ(c->inf.sense.view_quality, HIGH);
  EXPECT_EQ(c->view_cmd.cycle, -1);
  EXPECT_EQ(c->last_view_cmd.cycle, 10);
  EXPECT_EQ(c->last_view_cmd.width, NARROW);
  // Now narrow and high are in force.
  EXPECT_EQ(c->change_view(NARROW, HIGH, true), 3);
  EXPECT_EQ(c->change_view(WIDE, LOW, true), 1);
  EXPECT_EQ(sink.receive(), script::datagram("(change_view wide low)"));
  // A short wait that yields nothing shows that only the two datagrams were sent.
  EXPECT_EQ(sink.receive(50), "");

  // a_change_view_sent holds while last_view_cmd is one cycle behind: it is true at 11 and false
  // at 12.
  c->local_cycle = 11;
  EXPECT_TRUE(c->a_change_view_sent());
  c->local_cycle = 12;
  EXPECT_FALSE(c->a_change_view_sent());
}

TEST_F(Commands_Test, FailedChangeViewIsReportedAndStaysQueued) {
  // No connection: the send fails.
  EXPECT_EQ(c->change_view(WIDE, HIGH, true), -1);
  EXPECT_EQ(c->view_cmd.cycle, 10);
  EXPECT_STREQ(c->view_cmd.text, "(change_view wide high)");
  EXPECT_TRUE(c->change_view_is_update());
  // The server still has the old view.
  EXPECT_EQ(c->inf.sense.view_width, NORMAL);
  EXPECT_EQ(c->last_view_cmd.cycle, -35);
}

TEST_F(Commands_Test, MoveGoesOutAtOnce) {
  // move bypasses the queue. Unconnected or with a non-finite coordinate it returns -1 and leaves
  // action_sent_cycle at -1; otherwise it returns 0 and writes coordinates with two decimals,
  // 3.126 rounding to 3.13.
  EXPECT_EQ(c->move(-10, 5), -1);  // not connected
  EXPECT_EQ(c->action_sent_cycle, -1);  // nothing went out
  connect();
  EXPECT_EQ(c->move(std::nanf(""), 5), -1);
  EXPECT_EQ(c->move(-10, INFINITY), -1);
  EXPECT_EQ(c->action_sent_cycle, -1);
  EXPECT_EQ(c->move(-10.5f, 3.126f), 0);
  EXPECT_EQ(sink.receive(), script::datagram("(move -10.50 3.13)"));
}

TEST_F(Commands_Test, SentRecordTests) {
  // At local cycle 10 all four report true for records stamped 9. For 10, an_action_sent still
  // holds but a_turn_neck_sent does not, and 8 is too old for an action.
  c->last_body_cmd.cycle = 9;
  c->last_neck_cmd.cycle = 9;
  c->last_say_cmd.cycle = 9;
  c->last_view_cmd.cycle = 9;
  EXPECT_TRUE(c->an_action_sent());
  EXPECT_TRUE(c->a_turn_neck_sent());
  EXPECT_TRUE(c->a_say_sent());
  EXPECT_TRUE(c->a_change_view_sent());
  c->last_body_cmd.cycle = 10;
  c->last_neck_cmd.cycle = 10;
  EXPECT_TRUE(c->an_action_sent());  // at least local_cycle - 1
  EXPECT_FALSE(c->a_turn_neck_sent());  // exactly local_cycle - 1
  c->last_body_cmd.cycle = 8;
  EXPECT_FALSE(c->an_action_sent());
}

TEST_F(Commands_Test, ArgumentChecksAndCorrections) {
  c->minneckmoment = -90;
  c->maxneckmoment = 90;
  // Turn angles are normalised before the range check, so 200 passes. The neck check also
  // normalises, 450 becoming 90, while can_face_angle_from_body_with_neck takes its angle as
  // given. make_power_in_range clamps to ±100, and correct_kick_power leaves 123 unchanged.
  EXPECT_TRUE(c->turn_angle_is_correct(200));
  EXPECT_TRUE(c->turn_angle_is_correct(-180));
  EXPECT_TRUE(c->turn_neck_angle_is_correct(450));  // 90
  EXPECT_FALSE(c->turn_neck_angle_is_correct(100));
  EXPECT_TRUE(c->can_face_angle_from_body_with_neck(-90));
  EXPECT_FALSE(c->can_face_angle_from_body_with_neck(270));  // not normalised
  EXPECT_TRUE(c->dash_power_is_correct(-100));
  EXPECT_FALSE(c->dash_power_is_correct(100.5f));
  EXPECT_FLOAT_EQ(c->make_power_in_range(130), 100);
  EXPECT_FLOAT_EQ(c->make_power_in_range(-130), -100);
  EXPECT_FLOAT_EQ(c->make_power_in_range(42), 42);
  EXPECT_FLOAT_EQ(c->correct_kick_power(123), 123);

  c->inf.sense.effort = 0.8f;
  c->inf.sense.speed = 0.2f;
  // Worked numbers with speed 0.2 and inertia moment 5: dash_rate is 0.006 * 0.8, and
  // effective_turn(60) is 60 / (1 + 5 * 0.2) = 30, or 60 / 3 = 20 with speed 0.4. The largest
  // effective turn is 180 / 2 = 90, or 180 at speed 0; at speed 1 the smallest is -180 / 6 = -30.
  EXPECT_FLOAT_EQ(c->dash_rate(), 0.006f * 0.8f);
  EXPECT_FLOAT_EQ(c->max_dash_effect(), 0.006f * 0.8f * 100);
  EXPECT_FLOAT_EQ(c->effective_turn(60), 30);
  EXPECT_FLOAT_EQ(c->effective_turn(60, 0.4f), 20);
  EXPECT_FLOAT_EQ(c->max_effective_turn(), 90);
  EXPECT_FLOAT_EQ(c->max_effective_turn(0), 180);
  EXPECT_FLOAT_EQ(c->min_effective_turn(), -90);
  EXPECT_FLOAT_EQ(c->min_effective_turn(1), -30);
  // shoot returns 1, and run(70, 0) queues a plain dash of 70.
  EXPECT_EQ(c->shoot(), 1);
  EXPECT_EQ(c->run(70, 0), 1);
  EXPECT_STREQ(c->body_cmd.text, "(dash 70.0)");
}

TEST_F(Commands_Test, BallIsKickableWhenCloseKnownAndMine) {
  // Kickable needs all of these: a distance under kickable_area (0.71 against 1.085), ball_owner
  // equal to the own uniform, and a high pos_chance, where 0.4 is not enough. ball_is_mine fails
  // with the ball at 1.085 m.
  c->inf.uniform = 2;
  c->ball_owner = 2;
  c->map->me->pos = TPoint(10, 10);
  c->map->ball.pos = TPoint(10.5f, 10.5f);  // 0.71 m, kickable_area 1.085
  c->map->ball.pos_chance = 1;
  EXPECT_TRUE(c->ball_is_kickable());
  EXPECT_TRUE(c->ball_is_mine());
  c->ball_owner = 5;  // a teammate nearer to it owns it
  EXPECT_FALSE(c->ball_is_kickable());
  c->ball_owner = 2;
  c->map->ball.pos_chance = 0.4f;
  EXPECT_FALSE(c->ball_is_kickable());
  c->map->ball.pos_chance = 1;
  c->map->ball.pos = TPoint(11.085f, 10);
  EXPECT_FALSE(c->ball_is_mine());
}

TEST_F(Commands_Test, KickEffectRing) {
  // Slots are the cycle modulo 50, wrapped for negatives: 53 goes to 3, -1 to 49 and -50 to 0.
  EXPECT_EQ(TCore::kick_effect_slot(0), 0);
  EXPECT_EQ(TCore::kick_effect_slot(53), 3);
  EXPECT_EQ(TCore::kick_effect_slot(-1), 49);
  EXPECT_EQ(TCore::kick_effect_slot(-50), 0);

  // Nothing stored yet; construction stamps -2, so even cycle -2 reads
  // (0, 0).
  EXPECT_EQ(c->kick_effect(5), TPoint(0, 0));
  EXPECT_EQ(c->kick_effect(-2), TPoint(0, 0));

  // An entry counts only for the cycle stamped in it, so 55 shares slot 5 with cycle 5 but reads
  // (0, 0).
  c->kick_effect_ring[TCore::kick_effect_slot(5)] = {TPoint(1, 0.5f), 5};
  c->kick_effect_ring[TCore::kick_effect_slot(7)] = {TPoint(-0.5f, 0), 7};
  EXPECT_EQ(c->kick_effect(5), TPoint(1, 0.5f));
  EXPECT_EQ(c->kick_effect(55), TPoint(0, 0));  // same slot, other cycle

  // Displacement by cycle 9: the kick of 5 for 4 cycles, that of 7 for 2.
  TPoint d = c->summarize_kick_effect(5, 9, 0.5f);
  EXPECT_NEAR(d.x, 1 * 1.875f - 0.5f * 1.5f, 1e-5);
  EXPECT_NEAR(d.y, 0.5f * 1.875f, 1e-5);
  EXPECT_EQ(c->summarize_kick_effect(5, 5, 0.5f), TPoint(0, 0));

  // Velocity: add, cap at the largest speed, decay, cycle by cycle.
  TPoint v = c->summarize_kick_effect_vel(TPoint(3, 0), 5, 8, 0.5f, 2);
  // t=5: (4, 0.5) capped to length 2, halved; t=6: halved; t=7: add (-0.5, 0), halved.
  float l = std::sqrt(16.25f);
  TPoint expected((4 / l * 2 * 0.5f * 0.5f - 0.5f) * 0.5f, 0.5f / l * 2 * 0.5f * 0.5f * 0.5f);
  EXPECT_NEAR(v.x, expected.x, 1e-5);
  EXPECT_NEAR(v.y, expected.y, 1e-5);

  // Resetting zeroes the effect and stamps slot 5 with cycle 5, so the zero reads as current.
  c->reset_kick_effect(5);
  EXPECT_EQ(c->kick_effect(5), TPoint(0, 0));
  EXPECT_EQ(c->kick_effect_ring[5].cycle, 5);

  EXPECT_EQ(c->last_kick_effect(), TPoint(0, 0));
}

}  // namespace
