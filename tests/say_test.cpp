// What the agent tells its teammates each cycle and whom it listens to, on
// hand-built worlds: the say fillers and say_manager's cases (checked on
// the ten characters the dispatcher would say, decoded again), the
// attention control, and the defence information it asks about.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "frame/core.h"
#include "frame/encrypt.h"
#include "support/in_play_fixture.h"
#include "support/world_setup.h"
#include "world/world.h"

namespace {

class Say_Test : public script::In_Play_Fixture {
 protected:
  void SetUp() override {
    In_Play_Fixture::SetUp();
    c->say_message_cycle = NO_CYCLE;
    me = map->me;
    me->pos = TPoint(0, 0);
    me->pos_chance = 1.0f;
    me->time = c->local_cycle;
    map->ball.pos = TPoint(20, 10);
    map->ball.vel = TPoint(0, 0);
    map->ball.org_postime = c->local_cycle - 1;
    map->ball.org_veltime = c->local_cycle - 2;
    map->offside_line = 30;
    c->ball_owner = 0;
  }

  // A player last observed age cycles ago (not seen this cycle unless 0).
  void put(TPlayer* group, int unum, TPoint pos, int age = 0) {
    In_Play_Fixture::put(group, unum, pos);
    if (age == 0) return;
    group[unum].pos_chance = 0.9f;
    group[unum].time = c->local_cycle - age;
  }
  void fastest(int unum, bool teammate) {
    map->fastest_player = unum;
    map->fastest_is_teammate = teammate;
    if (teammate) map->fastest_teammate = unum;
  }
  bool said() const { return c->say_message_cycle == c->local_cycle; }
  // The record as a teammate decodes it from the ten characters said.
  Message_Info heard() const {
    char text[SAY_TEXT_LENGTH + 1] = {};
    encode(text, c->say_message);
    for (char ch : std::string(text)) EXPECT_NE(std::strchr(encode_data, ch), nullptr);
    Message_Info m;
    EXPECT_TRUE(decode(text, &m)) << text;
    return m;
  }

  TPlayer* me = nullptr;
};

// ---- say_manager

TEST_F(Say_Test, NothingIsSaidAtGameTimeZeroNorTwiceInACycle) {
  fastest(7, true);
  c->server_cycle = 0;
  c->say_manager();
  EXPECT_FALSE(said());

  // Filled once this cycle: a second call changes nothing.
  c->server_cycle = 501;  // a ball cycle (501 mod 3 = 1)
  c->say_me();
  const Message_Info before = c->say_message;
  c->say_manager();
  EXPECT_FALSE(c->say_message.is_ball);
  EXPECT_EQ(c->say_message.uniform, before.uniform);
}

TEST_F(Say_Test, AfterMyKickTheBallIsSaidWherePredictedWithFullTrust) {
  // The ball at my feet; I kicked last cycle and the ball leaves me at
  // 2 m per cycle. An earlier message left a second player and an action
  // behind: neither is said again.
  map->ball.pos = TPoint(0.5f, 0);
  map->ball.vel = TPoint(2.0f, 0);
  c->ball_owner = kMe;
  c->last_body_cmd.kind = BODY_KICK;
  c->last_body_cmd.cycle = c->local_cycle - 1;
  c->say_message.has_another_player = true;
  c->say_message.has_action = true;
  c->say_message.action = 5;
  c->say_message.rolex = 9;
  ASSERT_TRUE(c->ball_is_kickable());
  c->say_manager();
  ASSERT_TRUE(said());
  const Message_Info m = heard();
  ASSERT_TRUE(m.is_ball);
  EXPECT_NEAR(m.ball_pos.x, 2.5f, 0.05f);
  EXPECT_NEAR(m.ball_pos.y, 0.0f, 0.05f);
  EXPECT_NEAR(m.ball_vel.x, 2.0f * c->ball_decay, 0.01f);
  EXPECT_EQ(m.ball_pos_diff, -1);
  EXPECT_EQ(m.ball_vel_diff, -1);
  EXPECT_FALSE(m.has_another_player);
  EXPECT_TRUE(m.has_action);
  EXPECT_EQ(m.action, 1);
  EXPECT_EQ(m.rolex, 0);
}

TEST_F(Say_Test, KickableBallWithoutAKickOfMineOrWithAnOpponentAtItFallsBackToTheOffsidePlayers) {
  map->ball.pos = TPoint(0.5f, 0);
  map->ball.vel = TPoint(2.0f, 0);
  c->ball_owner = kMe;
  c->last_body_cmd.kind = BODY_KICK;
  struct Row {
    const char* name;
    int kick_cycle_back;  // local cycles since my kick
    bool opponent_at_ball;
  } rows[] = {
      {"kick two cycles ago", 2, false},
      {"an opponent can kick too", 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    c->local_cycle += 1;
    c->last_body_cmd.cycle = c->local_cycle - r.kick_cycle_back;
    map->ball.org_postime = c->local_cycle - 1;
    map->ball.org_veltime = c->local_cycle - 2;
    map->opponents[4] = TPlayer();
    if (r.opponent_at_ball) put(map->opponents, 4, TPoint(1.0f, 0.3f), 1);  // not seen now
    c->say_manager();
    ASSERT_TRUE(said());
    // No opponent seen near the offside line: the ball as it is now.
    const Message_Info m = heard();
    ASSERT_TRUE(m.is_ball);
    EXPECT_NEAR(m.ball_pos.x, 0.5f, 0.05f);
    EXPECT_EQ(m.ball_pos_diff, 1);
    EXPECT_EQ(m.ball_vel_diff, 2);
  }
}

TEST_F(Say_Test, FastestMeSaysTheBallEveryThirdCycleElseMeAndMyIntercept) {
  fastest(kMe, true);
  map->ball.pos = TPoint(5, 3);
  c->server_cycle = 503;  // not a ball cycle (503 mod 3 = 2)
  c->say_manager();
  ASSERT_TRUE(said());
  Message_Info m = heard();
  ASSERT_FALSE(m.is_ball);
  EXPECT_TRUE(m.teammate);
  EXPECT_EQ(m.uniform, kMe);
  EXPECT_EQ(m.pos_diff, 0);
  EXPECT_FALSE(m.has_another_player);
  EXPECT_FALSE(m.has_action);
  EXPECT_FALSE(m.block);
  const Ball_Intercept_Info mine = map->best_point_to_ball(100, 6000);
  EXPECT_NEAR(m.int_pos.x, mine.point.x, 0.05f);
  EXPECT_EQ(m.cycles, static_cast<int>(std::ceil(mine.cycles)));

  c->local_cycle += 1;
  c->server_cycle = 504;  // 504 mod 3 = 0: still me
  c->say_manager();
  EXPECT_FALSE(heard().is_ball);

  c->local_cycle += 1;
  c->server_cycle = 505;  // 505 mod 3 = 1: the ball
  c->say_manager();
  m = heard();
  ASSERT_TRUE(m.is_ball);
  EXPECT_NEAR(m.ball_pos.x, 5, 0.05f);

  // One opponent seen near the offside line: it comes first, my intercept
  // second.
  put(map->opponents, 3, TPoint(29, -4));
  c->local_cycle += 1;
  c->server_cycle = 507;
  c->say_manager();
  m = heard();
  ASSERT_FALSE(m.is_ball);
  EXPECT_FALSE(m.teammate);
  EXPECT_EQ(m.uniform, 3);
  EXPECT_FALSE(m.has_another_player);
  EXPECT_FALSE(m.has_action);
}

TEST_F(Say_Test, TeammateAboutToShootHearsWhereTheirGoalieIs) {
  // Teammate 9, 15 m from the goal, reaches the ball in a few cycles; I
  // stand level with it; their goalie was seen this cycle, last observed a
  // cycle ago.
  put(map->teammates, 9, TPoint(37, 0));
  map->ball.pos = TPoint(38.5f, 0.5f);
  fastest(9, true);
  me->pos = TPoint(36, 12);
  put(map->opponents, 1, TPoint(50, 1));
  map->opponents[1].goalie = 1;
  map->opponents[1].time = c->local_cycle - 1;
  const Ball_Intercept_Info t = map->teammate_best_point_to_ball(9, 30);
  ASSERT_LT(t.cycles, 4);
  c->say_manager();
  ASSERT_TRUE(said());
  const Message_Info m = heard();
  ASSERT_FALSE(m.is_ball);
  EXPECT_EQ(m.uniform, kMe);
  EXPECT_TRUE(m.teammate);
  ASSERT_TRUE(m.has_another_player);
  EXPECT_FALSE(m.a_teammate);
  EXPECT_EQ(m.a_uniform, 1);
  EXPECT_EQ(m.a_pos_diff, 1);
  EXPECT_NEAR(m.a_pos.x, 50, 0.05f);

  // Their goalie not seen this cycle: the offside players, here none, so
  // the ball.
  map->opponents[1].pos_chance = 0.9f;
  c->local_cycle += 1;
  c->say_manager();
  EXPECT_TRUE(heard().is_ball);
}

TEST_F(Say_Test, NearTheOffsideLineOnlyOpponentsAreWorthSaying) {
  // The opponents are fastest to a ball at x = 20 and I stand 10 m behind
  // the offside line. With nobody seen near the line the ball would be
  // said, and is dropped.
  put(map->opponents, 5, TPoint(21, 0), 1);  // not seen this cycle
  fastest(5, false);
  me->pos = TPoint(20, 5);
  c->say_manager();
  EXPECT_FALSE(said());

  // Two opponents seen near the line: the first and the second.
  put(map->opponents, 2, TPoint(29, 8));
  put(map->opponents, 6, TPoint(31, -8));
  put(map->opponents, 8, TPoint(32, 0));  // a third is not said
  c->local_cycle += 1;
  c->say_manager();
  ASSERT_TRUE(said());
  Message_Info m = heard();
  ASSERT_FALSE(m.is_ball);
  EXPECT_FALSE(m.teammate);
  EXPECT_EQ(m.uniform, 2);
  ASSERT_TRUE(m.has_another_player);
  EXPECT_EQ(m.a_uniform, 6);
  EXPECT_FALSE(m.a_teammate);

  // Far behind the line and near the ball: the ball, its second player
  // gone.
  me->pos = TPoint(0, 0);
  map->ball.pos = TPoint(4, 0);
  c->local_cycle += 1;
  c->say_manager();
  m = heard();
  ASSERT_TRUE(m.is_ball);
  EXPECT_FALSE(m.has_another_player);
  EXPECT_TRUE(m.has_action);
  EXPECT_EQ(m.action, 1);
}

TEST_F(Say_Test, AnUntrustedBallIsNeverSaid) {
  fastest(5, false);
  put(map->opponents, 5, TPoint(21, 0), 1);
  map->ball.pos = TPoint(4, 0);
  map->ball.vel_chance = 0.6f;
  c->say_manager();
  EXPECT_FALSE(said());
  map->ball.vel_chance = 1.0f;
  map->ball.forgot = true;
  c->say_ball();
  EXPECT_FALSE(said());
}

// ---- fillers

TEST_F(Say_Test, FillersResetTheSecondPartTheyDoNotSet) {
  // A second player, then me alone: a neutral action tail, never the old
  // second player or action.
  put(map->opponents, 4, TPoint(10, 10));
  c->say_me();
  c->say_another_player(false, 4);
  c->say_defense(3, 8, 5);
  EXPECT_FALSE(c->say_message.has_another_player);
  Message_Info m = heard();
  EXPECT_EQ(m.action, 3);
  EXPECT_EQ(m.rolex, 5);

  c->say_another_player(false, 4);
  c->say_me();
  m = heard();
  EXPECT_FALSE(m.has_another_player);
  EXPECT_TRUE(m.has_action);
  EXPECT_EQ(m.action, 1);
  EXPECT_EQ(m.rolex, 0);

  // A number that names nobody leaves the message as it was.
  c->say_another_player(true, 0);
  c->say_another_player(true, 12);
  c->say_player(false, 12);
  EXPECT_FALSE(c->say_message.has_another_player);
  EXPECT_EQ(c->say_message.uniform, kMe);

  // The empty record says nothing and keeps no second player.
  c->say_another_player(false, 4);
  c->make_say_empty();
  EXPECT_EQ(c->say_message_cycle, NO_CYCLE);
  EXPECT_FALSE(c->say_message.has_another_player);
  EXPECT_FALSE(c->say_message.has_action);
  EXPECT_EQ(c->say_message.action, 1);

  // A block point replaces an action tail.
  c->say_me();
  c->say_block(TPoint(-20, 3), 4);
  m = heard();
  EXPECT_FALSE(m.has_action);
  EXPECT_TRUE(m.block);
  EXPECT_EQ(m.cycles, 4);
}

// ---- attention

class Attention_Test : public Say_Test {
 protected:
  void SetUp() override {
    Say_Test::SetUp();
    c->inf.sense.focus_target = 8;  // listening to someone: "off" is sent
  }
  std::string attention() {
    c->attention_cmd.cycle = NO_CYCLE;
    c->attention_manager();
    return c->attention_cmd.cycle == c->local_cycle ? c->attention_cmd.text : "";
  }
  void know(Player_Post post) { c->woball.defense[c->formation.post_uniform[post]].heard_time = c->local_cycle; }
};

TEST_F(Attention_Test, DefendersListenToTheFirstDefenderWithoutInformation) {
  // The opponents have the ball at (0, -5); I am the centre midfielder.
  script::play_as(c, 6);
  map->me->pos = TPoint(-10, 0);
  map->me->pos_chance = 1.0f;
  map->ball.pos = TPoint(0, -5);
  fastest(3, false);
  const int right_back = c->formation.post_uniform[right_defense];
  const int left_back = c->formation.post_uniform[left_defense];
  ASSERT_EQ(right_back, 2);
  ASSERT_EQ(left_back, 3);
  EXPECT_EQ(attention(), "(attentionto our 3)");
  know(left_defense);
  EXPECT_EQ(attention(), "(attentionto our 2)");
  know(right_defense);
  know(left_wing_defense);
  EXPECT_EQ(attention(), "(attentionto our 4)");  // right_wing_defense
  know(right_wing_defense);
  EXPECT_EQ(attention(), "(attentionto off)");

  // Ball on the right side: the right back first.
  c->local_cycle += 10;
  map->ball.pos = TPoint(0, 5);
  EXPECT_EQ(attention(), "(attentionto our 2)");

  // A post nobody holds counts as missing: nothing is queued, the attention
  // stays as it was.
  c->formation.post_uniform[right_defense] = 0;
  EXPECT_EQ(attention(), "");
  // My own post's information is at hand: the next post's holder.
  c->formation.post_uniform[right_defense] = 2;
  script::play_as(c, 2);
  map->me->pos_chance = 1.0f;
  EXPECT_EQ(attention(), "(attentionto our 3)");

  // Ball beyond x = 10, or an attacker: no listening.
  map->ball.pos = TPoint(12, 5);
  EXPECT_EQ(attention(), "(attentionto off)");
  script::play_as(c, 10);
  map->ball.pos = TPoint(0, 5);
  EXPECT_EQ(attention(), "(attentionto off)");
}

TEST_F(Attention_Test, ListensToTheTeammateThatControlsTheBall) {
  put(map->teammates, 9, TPoint(20.5f, 10));
  fastest(9, true);
  EXPECT_EQ(attention(), "(attentionto our 9)");
  // Still near the ball though no longer fastest: still listening to 9.
  put(map->teammates, 10, TPoint(24, 10));
  map->fastest_teammate = 10;
  map->fastest_player = 10;
  map->teammate_intercepts[10].time = c->local_cycle;
  map->teammate_intercepts[10].cycles = 3;
  c->local_cycle += 1;
  map->teammates[9].time = map->teammates[10].time = c->local_cycle;
  map->teammate_intercepts[10].time = c->local_cycle;
  c->inf.sense.focus_target = 0;
  EXPECT_EQ(attention(), "(attentionto our 9)");
  // The ball leaves everybody: off.
  map->ball.pos = TPoint(30, 30);
  c->inf.sense.focus_target = 9;
  c->local_cycle += 1;
  map->teammate_intercepts[10].time = c->local_cycle;
  EXPECT_EQ(attention(), "(attentionto off)");
  // Me fastest, or a teammate seen without a number: nobody to listen to.
  map->ball.pos = TPoint(0.5f, 0);
  fastest(kMe, true);
  c->local_cycle += 1;
  EXPECT_EQ(attention(), "(attentionto off)");
  put(map->teammates, 12, TPoint(30.5f, 30));
  map->ball.pos = TPoint(30, 30);
  fastest(12, true);
  c->local_cycle += 1;
  EXPECT_EQ(attention(), "(attentionto off)");
}

// ---- defence information

TEST_F(Say_Test, DefenceInformationIsKnownForMyPostAndWhileFresh) {
  TWOBall& w = c->woball;
  script::play_as(c, 3);  // left_defense
  const int right_back = c->formation.post_uniform[right_defense];
  for (int cycle : {0, 4, 5, 400}) {
    SCOPED_TRACE(cycle);
    c->local_cycle = cycle;
    EXPECT_TRUE(w.know_about(left_defense));
    EXPECT_EQ(w.know_about(right_defense), cycle <= 4);
    // Nobody holds the post: entry 0, like any other teammate.
    c->formation.post_uniform[sweeper] = 0;
    EXPECT_EQ(w.know_about(sweeper), cycle <= 4);
  }
  w.defense[right_back].heard_time = 398;
  EXPECT_TRUE(w.know_about(right_defense));

  // Heard values become current while fresh, else action 1 and no target.
  w.fill_heard_info(right_back, Defense_Mess_Info{7, 0, 0});
  w.fill_heard_info(right_back, Defense_Mess_Info{9, 4, 0});  // keeps the target 7
  w.decision();
  EXPECT_EQ(w.defense[right_back].action, 4);
  EXPECT_EQ(w.defense[right_back].t_unif, 7);
  EXPECT_EQ(w.defense[5].action, 1);
  EXPECT_EQ(w.defense[5].t_unif, 0);

  // Numbers outside the team change nothing, not even with a role
  // exchange; a role exchange swaps the posts.
  const TWOBall before = w;
  w.fill_heard_info(0, Defense_Mess_Info{1, 0, 4});
  w.fill_heard_info(12, Defense_Mess_Info{1, 0, 4});
  EXPECT_EQ(0, std::memcmp(&before, &w, sizeof w));
  EXPECT_EQ(c->formation.post_uniform[right_wing_defense], 4);
  w.fill_heard_info(2, Defense_Mess_Info{0, 3, 4});
  EXPECT_EQ(c->formation.post_uniform[right_wing_defense], 2);
  EXPECT_EQ(c->formation.post_uniform[right_defense], 4);
}

TEST_F(Say_Test, BlockersAreOnlyLogged) {
  for (int u = 2; u <= 11; ++u) put(map->teammates, u, TPoint(-10, 0));
  c->woball.decision();  // every action 1
  put(map->opponents, 7, TPoint(-35, 20));  // on the right, near the ball's line
  TPoint out(3, 3);
  EXPECT_EQ(c->woball.find_blocker(TPoint(-40, 0), 0, out), 1);
  EXPECT_EQ(out, TPoint(3, 3));
  EXPECT_TRUE(logged("log 54: ^^ Centers"));
  EXPECT_TRUE(logged("log 54: ^^ PP_RIGHT_W_DEF"));
  EXPECT_FALSE(logged("log 54: ^^ PP_LEFT_W_DEF"));
  EXPECT_FALSE(logged("log 54: can block:  2"));  // right_defense
  EXPECT_FALSE(logged("log 54: can block:  4"));  // right_wing_defense
  EXPECT_TRUE(logged("log 54: can block:  5"));   // left_wing_defense
}

}  // namespace
