// Home position and the pre-kick-off dance: the moves sent while play is
// stopped, the formation positions with their offside cap, and the
// formation switch.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>
#include <cstdio>
#include <string>

#include "frame/core.h"
#include "support/agent_process.h"
#include "support/core_fixture.h"
#include "support/script_server.h"
#include "support/udp_sink.h"
#include "support/world_setup.h"
#include "world_fixture.h"

namespace {

using script::Core_Fixture;
using script::datagram;

std::string move_text(TPoint p) {
  char text[64];
  std::snprintf(text, sizeof text, "(move %.2f %.2f)", p.x, p.y);
  return text;
}

// A core reading the shipped formation files, connected to a sink.
class Home : public Core_Fixture {
 protected:
  void SetUp() override {
    {
      script::Working_Dir source(AGENT_SOURCE_DIR);
      ASSERT_TRUE(source.entered());
      Core_Fixture::SetUp();
    }
    sink.connect_agent();
    ASSERT_GE(net->socket, 0);

    c->local_cycle = 40;
    c->server_cycle = 0;
    c->inf.side = 'l';
    c->inf.play_mode = PM_BEFORE_KICK_OFF;
    c->inf.referee_event = EVENT_NONE;
    c->enable_dance = false;
    as(9);
  }
  void as(int uniform) {
    me = script::play_as(c, uniform);
    me->pos_chance = 1;
  }
  // The formation's base point for uniform u (expanded mode).
  TPoint base(int u) { return c->formation.get_current_base(u); }

  script::Udp_Sink sink;
  TPlayer* me = nullptr;
};

struct Home_Row {
  const char* name;
  int play_mode;
  int event;
  char side;
  int server_cycle;
  bool know_pos;
  TPoint me;
  bool sent;
};

TEST_F(Home, PlainHomeMovesOnlyWhilePlayIsStopped) {
  TPoint home = base(9);  // right_attack: (-2, 12)
  ASSERT_LT(home.x, -0.4f);
  const Home_Row rows[] = {
      {"before kick-off, position unknown", PM_BEFORE_KICK_OFF, EVENT_NONE, 'l', 0, false, home, true},
      {"before kick-off, far", PM_BEFORE_KICK_OFF, EVENT_NONE, 'l', 0, true, home + TPoint(1.1f, 0), true},
      {"before kick-off, near", PM_BEFORE_KICK_OFF, EVENT_NONE, 'l', 0, true, home + TPoint(0.9f, 0), false},
      {"after our goal", PM_EVENT, EVENT_GOAL_OUR, 'l', 700, true, home + TPoint(0, 5), true},
      {"after their goal", PM_EVENT, EVENT_GOAL_OPP, 'l', 700, true, home + TPoint(0, 5), true},
      {"play on", PM_PLAY_ON, EVENT_NONE, 'l', 700, false, home + TPoint(0, 5), false},
      {"their free kick", PM_FREE_KICK_OPP, EVENT_NONE, 'l', 700, false, home + TPoint(0, 5), false},
  };
  for (const Home_Row& row : rows) {
    SCOPED_TRACE(row.name);
    c->inf.play_mode = row.play_mode;
    c->inf.referee_event = row.event;
    c->inf.side = row.side;
    c->server_cycle = row.server_cycle;
    me->pos = row.me;
    me->pos_chance = row.know_pos ? 1 : 0;
    c->move_to_home(false);
    EXPECT_EQ(sink.receive(row.sent ? 1000 : 50), row.sent ? datagram(move_text(home)) : "");
  }
  // Standing near home but in the opponents' half, x above -1: moved back.
  c->inf.play_mode = PM_BEFORE_KICK_OFF;
  Post_Info* post = c->formation.formations[0].post_pointers[c->formation.uniform_slot[9]];
  post->expanded_base_pos = TPoint(10, 5);
  me->pos = TPoint(-0.5f, 5);
  me->pos_chance = 1;
  c->move_to_home(false);
  EXPECT_EQ(sink.receive(), datagram("(move -0.40 5.00)"));
}

TEST_F(Home, OpponentsKickOffPushesHomeOutOfTheCircle) {
  Post_Info* post = c->formation.formations[0].post_pointers[c->formation.uniform_slot[9]];
  post->expanded_base_pos = TPoint(10, 5);
  me->pos_chance = 0;
  struct Row {
    char side;
    int server_cycle;
    int event;
    bool pushed;
  } rows[] = {{'r', 0, EVENT_NONE, true},     {'l', 0, EVENT_NONE, false},   {'l', 3000, EVENT_NONE, true},
              {'r', 3000, EVENT_NONE, false}, {'l', 700, EVENT_GOAL_OUR, true}, {'l', 700, EVENT_GOAL_OPP, false}};
  TPoint capped(-0.4f, 5);
  float l = std::hypot(capped.x, capped.y);
  TPoint outside = capped * 0.7f + TPoint(capped.x / l, capped.y / l) * 9.15f;
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(1, row.side) + " " + std::to_string(row.server_cycle));
    c->inf.side = row.side;
    c->server_cycle = row.server_cycle;
    c->inf.referee_event = row.event;
    c->move_to_home(false);
    EXPECT_EQ(sink.receive(), datagram(move_text(row.pushed ? outside : capped)));
  }
}

TEST_F(Home, TheGoalieGoesToItsGoal) {
  as(1);
  c->is_goalie = 1;
  me->pos = TPoint(-40, 0);
  c->move_to_home(false);
  EXPECT_EQ(sink.receive(), datagram("(move -44.00 0.00)"));
  me->pos = TPoint(-44.5f, 0.5f);
  c->move_to_home(false);
  EXPECT_EQ(sink.receive(50), "");
}

TEST_F(Home, WithTheDanceEnabledEachMoveGoesAtMostTwoMetres) {
  c->enable_dance = true;
  TPoint home = base(9);
  me->pos = home + TPoint(-10, 0);
  c->move_to_home(false);
  EXPECT_EQ(sink.receive(), datagram(move_text(home + TPoint(-8, 0))));
  // The step is clamped into our half.
  me->pos = TPoint(-51.5f, 33.5f);
  c->move_to_home(false);
  std::string text = sink.receive();
  float x = 0, y = 0;
  ASSERT_EQ(std::sscanf(text.c_str(), "(move %f %f)", &x, &y), 2) << text;
  EXPECT_GE(x, -52);
  EXPECT_LE(y, 33);
}

TEST_F(Home, WaitingForTheSyncTheTeamLinesUp) {
  c->enable_dance = true;
  c->dance_sync_cycle = -1;
  me->pos = TPoint(-30, 0);
  c->move_to_home(true);
  EXPECT_EQ(sink.receive(), datagram("(move -15.00 20.00)"));
  EXPECT_EQ(c->attention_cmd.cycle, c->local_cycle);
  EXPECT_STREQ(c->attention_cmd.text, "(attentionto our 11)");
  EXPECT_TRUE(c->waiting_for_dance_sync());

  // On the right the line-up is reflected through (-12.25, 0); standing
  // there already, nothing is sent.
  c->inf.side = 'r';
  me->pos = TPoint(-9.5f, -20);
  c->move_to_home(true);
  EXPECT_EQ(sink.receive(50), "");

  // The wait holds only before kick-off.
  c->inf.play_mode = PM_PLAY_ON;
  EXPECT_FALSE(c->waiting_for_dance_sync());
  c->move_to_home(true);
  EXPECT_EQ(sink.receive(50), "");
}

TEST_F(Home, SynchronisedTheTeamFollowsTheChoreography) {
  c->enable_dance = true;
  c->dance_sync_cycle = 31;
  c->local_cycle = 36;  // dance clock 5
  c->dance_type = 2;
  as(11);  // shuttles from (-6, 0) across -20 .. -10
  me->pos = TPoint(-16, 0);
  c->move_to_home(true);
  EXPECT_EQ(sink.receive(), datagram(move_text(c->dance_position(5))));
  EXPECT_EQ(c->dance_position(5), TPoint(-19, 0));
  EXPECT_EQ(c->dance_position(6), TPoint(-20, 0));
  EXPECT_EQ(c->dance_position(7), TPoint(-19, 0));
  as(2);  // from (-32, -3) across -30 .. -20
  EXPECT_EQ(c->dance_position(1), TPoint(-27, -3));
  EXPECT_EQ(c->dance_position(11), TPoint(-23, -3));
  as(1);
  EXPECT_EQ(c->dance_position(9), TPoint(-20, 0));
}

TEST_F(Home, EveryChoreographyStaysInOurHalfEvenWithDanceTimeZero) {
  for (int dance_time : {0, 1, 3}) {
    for (int type : {0, 1, 2, 3, 4, 5, 9}) {
      c->dance_time = dance_time;
      c->dance_type = type;
      for (char side : {'l', 'r'}) {
        c->inf.side = side;
        for (int u = 1; u <= 11; ++u) {
          as(u);
          for (int t = 0; t <= 40; t += 3) {
            TPoint p = c->dance_position(t);
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << type << " " << u << " " << t;
            EXPECT_LE(p.x, -0.4f);
            EXPECT_GE(p.x, -52);
            EXPECT_LE(std::fabs(p.y), 33);
          }
        }
      }
    }
  }
}

TEST_F(Home, GoalCelebrationAndRetreatStepTowardTheirTargets) {
  c->enable_dance = true;
  c->inf.play_mode = PM_EVENT;
  c->local_cycle = 100;
  c->dance_sync_cycle = 95;  // the goal, 5 cycles ago
  me->pos = TPoint(-10, -10);

  // After our goal: toward a random point in (-22, -18]^2, 3.5 m at most.
  c->inf.referee_event = EVENT_GOAL_OUR;
  c->move_to_home(true);
  float x = 0, y = 0;
  std::string text = sink.receive();
  ASSERT_EQ(std::sscanf(text.c_str(), "(move %f %f)", &x, &y), 2) << text;
  EXPECT_NEAR(std::hypot(x + 10, y + 10), 3.5f, 0.02f);
  EXPECT_LT(x, -10);
  EXPECT_LT(y, -10);

  // After their goal: toward home, 1 m at a time, later 2.5 m.
  c->inf.referee_event = EVENT_GOAL_OPP;
  TPoint home = base(9);
  me->pos = home + TPoint(-10, 0);
  c->move_to_home(true);
  EXPECT_EQ(sink.receive(), datagram(move_text(home + TPoint(-10 + 1.0f, 0.0001f))));
  // Later the limit is 2.5 m, but the dance's own 2 m step comes first.
  c->local_cycle = 120;
  c->move_to_home(true);
  EXPECT_EQ(sink.receive(), datagram(move_text(home + TPoint(-8, 0))));
  // Within 0.9 m nothing is sent.
  me->pos = home + TPoint(-0.8f, 0);
  c->move_to_home(true);
  EXPECT_EQ(sink.receive(50), "");
}

TEST_F(Home, DanceAndGoalMovesThatAreSentEvenWhenClose) {
  c->enable_dance = true;
  // The running choreography moves every cycle, even when on its point.
  c->dance_type = 2;
  c->dance_sync_cycle = 31;
  c->local_cycle = 36;
  as(11);
  me->pos = c->dance_position(5);
  c->move_to_home(true);
  EXPECT_EQ(sink.receive(), datagram(move_text(me->pos)));

  // After a goal, standing beside home but in the opponents' half: moved back.
  as(9);
  Post_Info* post = c->formation.formations[0].post_pointers[c->formation.uniform_slot[9]];
  post->expanded_base_pos = TPoint(10, 5);
  c->inf.play_mode = PM_EVENT;
  c->inf.referee_event = EVENT_GOAL_OPP;
  c->dance_sync_cycle = 95;
  c->local_cycle = 120;
  me->pos = TPoint(-0.5f, 5);
  c->move_to_home(true);
  EXPECT_EQ(sink.receive(), datagram("(move -0.40 5.00)"));

  // After our goal, once the celebration is over: home again, 2 m a step.
  post->expanded_base_pos = TPoint(-20, 5);
  c->inf.referee_event = EVENT_GOAL_OUR;
  me->pos = TPoint(-10, 5);
  c->move_to_home(true);
  EXPECT_EQ(sink.receive(), datagram("(move -12.00 5.00)"));
}

// ------------------------------------------------------------- positions

TEST_F(Home, FormationPositionIsCappedAtTheOffsideLine) {
  c->inf.play_mode = PM_PLAY_ON;
  c->map->ball.pos = TPoint(45, 0);
  c->map->offside_line = 20;
  c->map->fastest_point = TPoint(10, 0);
  me->pos = TPoint(20, 3);
  TPoint formation = c->formation.get_position(9, TPoint(45, 0));
  ASSERT_GT(formation.x, 19);
  TPoint p = c->get_position();
  EXPECT_EQ(p.x, 19);
  EXPECT_EQ(p.y, 3);  // beyond offside_line - 1: my own y
  // The fastest player's point further up lifts the cap.
  c->map->fastest_point = TPoint(40, 0);
  EXPECT_EQ(c->get_position().x, formation.x);
  // Standing behind the line: the formation's y.
  me->pos = TPoint(18, 3);
  EXPECT_EQ(c->get_position().y, formation.y);

  EXPECT_EQ(c->get_position(TPoint(30, 0)), c->formation.get_position(9, TPoint(30, 0)));
  EXPECT_EQ(c->limit_offside(50), 40);
}

TEST_F(Home, GoalKickAndGoalieCatchShiftTheBall) {
  c->map->offside_line = 50;
  c->map->ball.pos = TPoint(-45, 5);
  c->inf.play_mode = PM_GOAL_KICK_OUR;
  EXPECT_EQ(c->get_position(7), c->formation.get_position(7, TPoint(-30, 5)));
  c->inf.play_mode = PM_PLAY_ON;
  c->goalie_catch = 1;
  EXPECT_EQ(c->get_position(7), c->formation.get_position(7, TPoint(-30, -16)));
  c->map->ball.pos = TPoint(-45, -5);
  EXPECT_EQ(c->get_position(7), c->formation.get_position(7, TPoint(-30, 16)));
  c->goalie_catch = 0;
  EXPECT_EQ(c->get_position(7), c->formation.get_position(7, TPoint(-45, -5)));
}

TEST_F(Home, WingersTakeFixedBasesDeepInAttack) {
  c->map->offside_line = 50;
  c->map->fastest_point = TPoint(50, 0);
  c->map->ball.pos = TPoint(36, 0);
  TPoint b(36, 0);
  as(9);
  EXPECT_EQ(c->get_position(9, b), c->formation.get_position(9, b, TPoint(15, 12)));
  as(11);
  EXPECT_EQ(c->get_position(11, b), c->formation.get_position(11, b, TPoint(15, -12)));
  as(10);
  EXPECT_EQ(c->get_position(10, b), c->formation.get_position(10, b));
  // The bases go by the player asked about, not by who asks.
  EXPECT_EQ(c->get_position(9, b), c->formation.get_position(9, b, TPoint(15, 12)));
  EXPECT_EQ(c->get_position(11, b), c->formation.get_position(11, b, TPoint(15, -12)));
  as(9);
  EXPECT_EQ(c->get_position(7, b), c->formation.get_position(7, b));
  ASSERT_NE(c->formation.get_position(7, b), c->formation.get_position(7, b, TPoint(15, 12)));
  c->map->ball.pos = TPoint(35, 0);
  as(9);
  EXPECT_EQ(c->get_position(9, b), c->formation.get_position(9, b));
  // Numbers outside the team are never looked up out of range.
  EXPECT_EQ(c->get_position(12, b), TPoint(-50, 0));
  EXPECT_EQ(c->get_position(-1), TPoint(-50, 0));
  EXPECT_EQ(c->calc_pos_by_attraction(12, b), TPoint(-50, 0));
  EXPECT_EQ(c->limit_min_max(3.0f, 0), 3.0f);
}

// The older attraction table: seven lines of eleven values in ./formation.rf.
TEST_F(Home, OlderAttractionTableLoadsAndPositions) {
  script::Temp_Dir dir;
  dir.write("formation.rf",
            "-50 -20 -20 -20 -20 -10 -10 -10 -5 -5 -5\n"   // base x
            "0 -10 10 -20 20 0 -15 15 0 -10 10\n"            // base y
            "-52 -50 -50 -50 -50 -40 -40 -40 -30 -30 -30\n"  // min x
            "-30 10 10 10 10 20 20 20 40 40 40\n"            // max x
            "0.1 0.5 0.5 0.5 0.5 0.6 0.6 0.6 0.7 0.7 0.7\n"  // attraction x
            "0.1 0.3 0.3 0.3 0.3 0.4 0.4 0.4 0.5 0.5 0.5\n"  // attraction y
            "0 1 0 0 0 0 0 0 0 0 0\n");                     // behind ball
  {
    script::Working_Dir in_dir(dir.path());
    ASSERT_TRUE(in_dir.entered());
    c->load_formations();
  }
  EXPECT_EQ(c->base_pos[9], TPoint(-5, 0));
  EXPECT_EQ(c->max_x[11], 40);
  EXPECT_TRUE(c->behind_ball[2]);
  as(9);
  c->map->ball.pos = TPoint(10, 10);
  EXPECT_EQ(c->calc_pos_by_attraction(), TPoint(-5 + 7, 5));
  // Behind the ball: x never beyond the ball's.
  EXPECT_EQ(c->calc_pos_by_attraction(2, TPoint(-30, 0)), TPoint(-35, -10));
  EXPECT_EQ(c->calc_pos_by_attraction(2, TPoint(-60, 0)), TPoint(-60, -10));
  EXPECT_EQ(c->limit_min_max(50), 40);
  EXPECT_EQ(c->limit_min_max(-50, 2), -50);
}

TEST_F(Home, RoleExchangeSwitchesFormationByTheFastestPoint) {
  as(10);
  EXPECT_EQ(c->my_post(), center_attack);
  struct Row {
    float x;
    int post;
  } rows[] = {{31, striker}, {25, striker}, {20, striker}, {19.9f, center_attack}, {25, center_attack},
              {30, center_attack}, {30.1f, striker}};
  for (const Row& row : rows) {
    c->map->fastest_point = TPoint(row.x, 0);
    c->role_exchange();
    EXPECT_EQ(c->my_post(), row.post) << row.x;
  }
}

}  // namespace

// The world update switches the formation from where the fastest player meets
// the ball.
class Role_Exchange_Update : public world_test::World_Test {
 protected:
  void SetUp() override {
    script::Working_Dir source(AGENT_SOURCE_DIR);
    ASSERT_TRUE(source.entered());
    World_Test::SetUp();
  }
  // One cycle with a sight of a still ball at ball, me at pos.
  void cycle(int c, TPoint pos, TPoint ball) {
    world_test::Pose pose{pos, 0};
    start_cycle(c, c, 0, 0, 0);
    See_Info& see = new_see(c, c);
    see_line(see, pose, 'r');
    see_flag(see, pose, "c", TPoint(0, 0));
    see_flag(see, pose, "r t", TPoint(52.5f, -34));
    see_ball(see, pose, ball);
    map->update();
  }
  const char* current() { return core->formation.formations[core->formation.current_formation].name; }
};

TEST_F(Role_Exchange_Update, FastestPointBeyondThirtySwitchesToFourOneFive) {
  cycle(5, TPoint(38, 0), TPoint(40, 0));
  ASSERT_GT(map->fastest_point.x, 30);
  EXPECT_STREQ(current(), "4-1-5");
  cycle(6, TPoint(23, 0), TPoint(25, 0));
  EXPECT_STREQ(current(), "4-1-5");
  cycle(7, TPoint(8, 0), TPoint(10, 0));
  ASSERT_LT(map->fastest_point.x, 20);
  EXPECT_STREQ(current(), "4-3-3");
}

// ------------------------------------------------------------ end to end

namespace e2e {

// The home point a field player moves to after the handshake, from the
// shipped data: its expanded base point, in our half.
std::string expected_move(int uniform, const TLQP& formation) {
  TPoint home = formation.get_current_base(uniform);
  home.x = std::min(home.x, -0.4f);
  return move_text(home);
}

TEST(HomeEndToEnd, EachUniformMovesToItsHomeAfterTheHandshake) {
  std::unique_ptr<TLQP> shipped;
  {
    script::Working_Dir source(AGENT_SOURCE_DIR);
    ASSERT_TRUE(source.entered());
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    shipped = std::make_unique<TLQP>();
    ::testing::internal::GetCapturedStdout();
  }
  ASSERT_EQ(shipped->formation_count, 2);

  script::Script_Server server;
  server.start();
  script::Temp_Dir dir;
  dir.write("agent.conf", "port " + std::to_string(server.port()) + "\nenable_dance off\n");
  dir.link("data", std::string(AGENT_SOURCE_DIR) + "/data");

  std::vector<std::unique_ptr<script::Agent_Process>> agents;
  for (int i = 0; i < 11; ++i) {
    std::string program = std::string(AGENT_BIN_DIR) + (i == 0 ? "/goalie_agent" : "/field_agent");
    agents.emplace_back(new script::Agent_Process(program, {program}, dir.path()));
    ASSERT_TRUE(server.wait_until([&] { return server.client_count() == i + 1; }, 5000)) << i;
  }
  auto first_move = [&](int client) {
    for (const std::string& t : server.texts(client))
      if (t.rfind("(move ", 0) == 0) return t;
    return std::string();
  };
  ASSERT_TRUE(server.wait_until(
      [&] {
        for (int i = 0; i < 11; ++i)
          if (first_move(i).empty()) return false;
        return true;
      },
      5000));
  for (int i = 0; i < 11; ++i) {
    int uniform = server.client_unum(i);
    SCOPED_TRACE(uniform);
    EXPECT_EQ(uniform, i + 1);
    EXPECT_EQ(server.client_side(i), 'l');
    std::vector<std::string> texts = server.texts(i);
    // init, clang, then the move; the goalie turns to its narrow view first.
    ASSERT_GE(texts.size(), uniform == 1 ? 4u : 3u);
    EXPECT_EQ(texts[1], "(clang (ver 7 8))");
    if (uniform == 1) {
      EXPECT_EQ(texts[2], "(change_view narrow high)");
      EXPECT_EQ(texts[3], "(move -44.00 0.00)");
    } else {
      EXPECT_EQ(texts[2], expected_move(uniform, *shipped));
    }
  }
  for (const script::Received& r : server.received()) {
    if (r.text().rfind("(move ", 0) == 0) {
      EXPECT_TRUE(r.nul_terminated());
    }
  }
  server.stop();
}

}  // namespace e2e
