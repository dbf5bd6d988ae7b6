// The goalie core on hand-built worlds: the catch tests and the catch
// command, the kick mark, and every step of the goalie's decision (hand-over,
// holding the ball, catching, exits, the walk back, the idle dance and the
// positioning on the line with its reach simulation and dashes).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "frame/core.h"
#include "frame/utils.h"
#include "goalie/goalie.h"
#include "skills/objects.h"
#include "support/core_fixture.h"
#include "support/udp_sink.h"
#include "support/world_setup.h"
#include "world/world.h"

namespace {

// An assessor that only counts how often the decision asks it.
class Counting_Assessor : public TWith_Ball {
 public:
  int calls = 0;
  void assess() override { ++calls; }
};

class Goalie_Test : public script::Player_Fixture {
 protected:
  std::unique_ptr<TCore> make_core() override { return std::make_unique<TGoalie_Core>(); }

  void SetUp() override {
    ASSERT_EQ(chdir(AGENT_SOURCE_DIR), 0);  // the formation files
    Player_Fixture::SetUp();
    g = static_cast<TGoalie_Core*>(c);
    script::set_in_play(c);
    c->inf.sense.view_width = NARROW;
    c->enable_dance = false;
    c->with_ball[0] = &assessor_[0];
    c->with_ball[1] = &assessor_[1];
    c->local_cycle = 500;
    c->server_cycle = 700;
    c->inf.see.time_ = 499;  // no sight this cycle
    me = script::play_as(c, 1);
    place_me(TPoint(-50, 0), 0);
    place_ball(TPoint(-20, 0), TPoint(0, 0));
    // Unless a test says otherwise, I need 30 cycles and teammate 9 is
    // fastest, at the ball: no exit.
    estimate_mine(30, TPoint(-20, 0));
    put_teammate(9, TPoint(-21, 0), 1, TPoint(-20, 0));
  }

  void place_me(TPoint p, float body) {
    me->pos = p;
    me->vel = TPoint(0, 0);
    me->body_theta = body;
    me->head_theta = body;
    me->pos_chance = 1.0f;
    me->vel_chance = 1.0f;
    me->theta_known = true;
    me->time = c->local_cycle;
  }
  void place_ball(TPoint p, TPoint v) {
    map->ball.pos = p;
    map->ball.vel = v;
    map->ball.pos_chance = 1.0f;
    map->ball.vel_chance = 1.0f;
  }
  // A fresh estimate in the world model's cache for this cycle.
  void estimate(Ball_Intercept_Info& e, float cycles, TPoint point) {
    e = Ball_Intercept_Info();
    e.time = c->local_cycle;
    e.cycles = cycles;
    e.point = point;
    e.found = true;
    e.kind = 4;
  }
  // Mine, with the first command toward the point at speed 1.
  void estimate_mine(float cycles, TPoint point) {
    Ball_Intercept_Info& e = map->teammate_intercepts[1];
    estimate(e, cycles, point);
    e.turn_angle = direction_deg(point - me->pos);
    e.dash_power = 1;
  }
  void put_teammate(int unum, TPoint pos, float cycles, TPoint point) {
    TPlayer& p = map->teammates[unum];
    p.pos = pos;
    p.pos_chance = 1.0f;
    p.time = c->local_cycle;
    estimate(map->teammate_intercepts[unum], cycles, point);
  }
  void put_opponent(int slot, TPoint pos, float cycles, TPoint point) {
    TPlayer& p = map->opponents[slot];
    p.pos = pos;
    p.pos_chance = 1.0f;
    p.time = c->local_cycle;
    estimate(map->opponent_intercepts[slot], cycles, point);
  }
  void no_teammate(int unum) { map->teammates[unum].pos_chance = 0; }

  bool queued() const { return c->body_cmd.cycle == c->local_cycle; }
  // The field decision asked the with-ball assessors: the cycle was handed over.
  int assessments() const { return assessor_[0].calls + assessor_[1].calls; }
  bool queued(int kind) const { return queued() && c->body_cmd.kind == kind; }
  // The point logged with a label, as "label [ (x) , (y) ]".
  bool logged_point(const std::string& label, TPoint* p) const {
    for (const std::string& line : script::core_log_lines()) {
      const std::string head = "log 55: " + label + " [ (";
      if (line.rfind(head, 0) == 0 &&
          std::sscanf(line.c_str() + head.size() - 3, " [ (%f) , (%f) ]", &p->x, &p->y) == 2)
        return true;
    }
    return false;
  }
  bool logged55(const std::string& text) const { return logged("log 55: " + text); }

  TGoalie_Core* g = nullptr;
  TPlayer* me = nullptr;
  Counting_Assessor assessor_[2];
};

// ---- the goalie core

TEST_F(Goalie_Test, ConstructionMarksTheKeeper) {
  TGoalie_Core fresh;
  EXPECT_EQ(fresh.is_goalie, 1);
  EXPECT_EQ(fresh.last_catch_cycle, -213);
  EXPECT_FALSE(fresh.kicked_since_catch);
  EXPECT_FALSE(fresh.exiting);
}

TEST_F(Goalie_Test, BallIsCatchableOnlyInPlayInsideTheAreaAndAfterTheBan) {
  struct Row {
    const char* what;
    int play_mode;
    int since_catch;  // local cycles since the last catch command
    TPoint ball;
    TPoint me;
    bool catchable;
    float ball_chance = 1;  // the ball's position chance (known above 0.5)
  };
  const Row rows[] = {
      {"area edge x = -36 counts (<=)", PM_PLAY_ON, 1000, {-36, 0}, {-37, 0}, true},
      {"area edge |y| = 20.16 counts", PM_PLAY_ON, 1000, {-40, 20.16f}, {-40, 19}, true},
      {"just outside the area", PM_PLAY_ON, 1000, {-35.9f, 0}, {-37, 0}, false},
      {"2 m away is out of reach", PM_PLAY_ON, 1000, {-45, 0}, {-47, 0}, false},
      {"1.9 m away", PM_PLAY_ON, 1000, {-45, 0}, {-46.9f, 0}, true},
      {"a free kick", PM_FREE_KICK_OPP, 1000, {-45, 0}, {-46, 0}, false},
      {"a goal kick", PM_GOAL_KICK_OUR, 1000, {-45, 0}, {-46, 0}, false},
      {"one cycle after a catch", PM_PLAY_ON, 1, {-45, 0}, {-46, 0}, false},
      {"four cycles after a catch", PM_PLAY_ON, 4, {-45, 0}, {-46, 0}, false},
      {"five cycles after a catch", PM_PLAY_ON, 5, {-45, 0}, {-46, 0}, true},
      {"the ball's position lost", PM_PLAY_ON, 1000, {-45, 0}, {-46, 0}, false, 0.5f},
      {"the ball's position barely known", PM_PLAY_ON, 1000, {-45, 0}, {-46, 0}, true, 0.51f},
  };
  for (const Row& r : rows) {
    c->inf.play_mode = r.play_mode;
    g->last_catch_cycle = c->local_cycle - r.since_catch;
    map->ball.pos = r.ball;
    map->ball.pos_chance = r.ball_chance;
    me->pos = r.me;
    EXPECT_EQ(g->ball_is_catchable(0.01f), r.catchable) << r.what;
  }
  // The first catch of a game is not banned.
  TGoalie_Core fresh;
  fresh.map = map;
  fresh.local_cycle = 3;
  fresh.inf = c->inf;
  map->ball.pos = TPoint(-45, 0);
  map->ball.pos_chance = 1;
  me->pos = TPoint(-46, 0);
  core = &fresh;
  EXPECT_TRUE(fresh.ball_is_catchable(0));
  core = c;
}

TEST_F(Goalie_Test, PointIsCatchableStrictlyInsideTheArea) {
  EXPECT_FALSE(g->is_point_catchable(TPoint(-36, 0)));
  EXPECT_TRUE(g->is_point_catchable(TPoint(-36.01f, 0)));
  EXPECT_FALSE(g->is_point_catchable(TPoint(-52.5f, 0)));
  EXPECT_TRUE(g->is_point_catchable(TPoint(-52.4f, 20.1f)));
  EXPECT_FALSE(g->is_point_catchable(TPoint(-45, 20.16f)));
  EXPECT_FALSE(g->is_point_catchable(TPoint(-45, -20.16f)));
}

TEST_F(Goalie_Test, CatchQueuesTheDirectionToTheBallRelativeToTheBody) {
  place_me(TPoint(-48, 0), 30);
  place_ball(TPoint(-47, 1), TPoint());
  g->catch_(false);
  EXPECT_TRUE(queued(BODY_CATCH));
  EXPECT_STREQ(c->body_cmd.text, "(catch 15.0)");  // 45 - 30
  EXPECT_EQ(c->body_cmd.power, 0);
  EXPECT_EQ(g->last_catch_cycle, c->local_cycle);
  EXPECT_TRUE(logged("log 30: (catch 15.0)"));

  // Brought into -180..180.
  place_me(TPoint(-48, 0), 170);
  place_ball(TPoint(-49, -1), TPoint());
  g->catch_(true);
  EXPECT_STREQ(c->body_cmd.text, "(catch 55.0)");  // -135 - 170 + 360

  // Ball position not known: 60.
  map->ball.pos_chance = 0;
  g->catch_(true);
  EXPECT_STREQ(c->body_cmd.text, "(catch 60.0)");
}

TEST_F(Goalie_Test, EveryKickMarksTheBallAsPlayedEvenWhenRefused) {
  place_ball(TPoint(-49.5f, 0), TPoint());
  EXPECT_EQ(g->kick(50, 0, true), 1);
  EXPECT_TRUE(g->kicked_since_catch);
  EXPECT_TRUE(queued(BODY_KICK));
  EXPECT_TRUE(logged55("t -> 2"));

  g->kicked_since_catch = false;
  c->play_stopped = true;
  EXPECT_EQ(g->kick(50, 0, true), 3);
  EXPECT_TRUE(g->kicked_since_catch);

  // The goalie's own kick goes out while it holds the ball.
  c->play_stopped = false;
  c->goalie_catch = 1;
  c->body_cmd = Body_Command();
  EXPECT_EQ(g->kick(50, 10, true), 1);
  EXPECT_STREQ(c->body_cmd.text, "(kick 50.0 10.0)");
}

// ---- decision step 1: hand-over

TEST_F(Goalie_Test, KickOffHalfTimeAndGoalsHandTheCycleToTheFieldDecision) {
  struct Row {
    const char* what;
    int server_cycle;
    int event;
  };
  const Row rows[] = {{"before kick-off", 0, EVENT_NONE},
                      {"half time", 3000, EVENT_NONE},
                      {"full time", 6000, EVENT_NONE},
                      {"our goal", 700, EVENT_GOAL_OUR},
                      {"their goal", 700, EVENT_GOAL_OPP}};
  // Not a multiple of 50: the field decision's reload of agent.conf (at game
  // time 0 or 3000) would read the shipped one of the source tree.
  c->local_cycle = 501;
  for (const Row& r : rows) {
    script::core_log_lines().clear();
    c->server_cycle = r.server_cycle;
    c->inf.referee_event = r.event;
    c->inf.sense.view_width = NORMAL;
    g->kicked_since_catch = true;  // the ball is far: step 2 would clear it
    g->decision();
    EXPECT_TRUE(g->kicked_since_catch) << r.what;
    EXPECT_FALSE(logged55("rel -> 1")) << r.what;
    EXPECT_FALSE(logged55("posit")) << r.what;
    EXPECT_NE(c->view_cmd.cycle, c->local_cycle) << r.what;  // step 3 did not run
  }
  // Any other game time is the goalie's own.
  c->server_cycle = 701;
  c->inf.referee_event = EVENT_NONE;
  g->decision();
  EXPECT_FALSE(g->kicked_since_catch);
  EXPECT_TRUE(logged55("rel -> 1"));
  EXPECT_EQ(c->view_cmd.cycle, c->local_cycle);
  EXPECT_STREQ(c->view_cmd.text, "(change_view narrow high)");
}

// ---- step 2: out of catch reach

TEST_F(Goalie_Test, TheKickMarkClearsOnlyWhenTheBallIsOutOfCatchReach) {
  const struct {
    float dist;
    bool cleared;
  } rows[] = {{2.2f, true}, {2.05f, false}};
  for (const auto& r : rows) {
    c->inf.play_mode = PM_FREE_KICK_OUR;  // no catch
    place_ball(TPoint(-50 + r.dist, 0), TPoint());
    g->kicked_since_catch = true;
    g->decision();
    EXPECT_EQ(g->kicked_since_catch, !r.cleared) << r.dist;
  }
}

// ---- step 4: holding the ball

TEST_F(Goalie_Test, HoldingTheBallStraightensMovesOutAtExactlyOneHundredCyclesAndKicksAfter105) {
  c->goalie_catch = 1;
  c->inf.play_mode = PM_FREE_KICK_OUR;
  const int caught = c->local_cycle - 50;
  g->last_catch_cycle = caught;

  // Before 100 cycles: body back toward 0 by tenths.
  place_me(TPoint(-50, 3), 30);
  g->decision();
  EXPECT_TRUE(queued(BODY_TURN));
  EXPECT_FLOAT_EQ(c->body_cmd.dir, -3);
  c->body_cmd = Body_Command();
  place_me(TPoint(-50, 3), 1.5f);
  g->decision();
  EXPECT_FALSE(queued());

  // At exactly 100 cycles: the move to the side opposite to my y.
  script::Udp_Sink sink;
  sink.connect_agent();
  const struct {
    float y;
    const char* move;
  } moves[] = {{3, "(move -38.00 -15.00)"}, {0, "(move -38.00 -15.00)"}, {-3, "(move -38.00 15.00)"}};
  for (const auto& m : moves) {
    c->local_cycle = caught + 100;
    place_me(TPoint(-50, m.y), 20);
    g->decision();
    EXPECT_EQ(sink.receive(), script::datagram(m.move)) << m.y;
    EXPECT_FALSE(queued());
  }

  // Waiting until 105: nothing.
  for (int k = 101; k <= 104; ++k) {
    c->local_cycle = caught + k;
    g->decision();
    EXPECT_FALSE(queued()) << k;
  }
  for (const std::string& d : sink.drain()) EXPECT_NE(d.rfind("(move", 0), 0u) << d;

  // From 105 on, with the ball at my feet, the field decision kicks it out.
  c->local_cycle = caught + 105;
  place_me(TPoint(-38, -15), 0);
  place_ball(TPoint(-37.5f, -15), TPoint());
  c->ball_owner = 1;
  g->decision();
  EXPECT_GT(assessments(), 0);
}

// The referee drops a ball that nobody plays drop_ball_time cycles after the
// catch: the move comes 10 cycles before that (never later than 100), the
// field decision's kick-out 5 cycles after the move, and a clearance 2 cycles
// before the drop when the ball is still at my feet.
TEST_F(Goalie_Test, HoldingTheBallEndsBeforeTheRefereesDrop) {
  const int kNone = -1;
  const struct {
    float drop;
    int hold;   // cycles from the catch to the move
    int clear;  // cycles from the catch to the clearance
  } rows[] = {{200, 100, 198}, {110, 100, 108}, {109.5f, 99, 108}, {100, 90, 98},
              {30, 20, 28},    {8, 1, 6},       {0, 100, kNone},   {std::nanf(""), 100, kNone}};
  script::Udp_Sink sink;
  sink.connect_agent();
  // The moves the agent sent since the last look (loopback delivers at once).
  auto moves = [&] {
    std::vector<std::string> out;
    for (const std::string& d : sink.drain())
      if (d.rfind("(move", 0) == 0) out.push_back(d);
    return out;
  };
  const std::vector<std::string> none, move_out = {script::datagram("(move -38.00 -15.00)")};
  const int caught = 1000;
  for (const auto& r : rows) {
    c->drop_ball_time = r.drop;
    c->goalie_catch = 1;
    c->inf.play_mode = PM_FREE_KICK_OUR;
    g->last_catch_cycle = caught;
    place_me(TPoint(-50, 3), 20);
    place_ball(TPoint(-49.5f, 3), TPoint());
    c->ball_owner = 1;
    // At cycle caught + k: the decision asked the with-ball assessors (the
    // field decision's kick-out), queued a kick without asking them (the
    // clearance), or neither.
    auto at = [&](int k) {
      assessor_[0].calls = assessor_[1].calls = 0;
      c->body_cmd = Body_Command();
      c->local_cycle = caught + k;
      g->decision();
      return assessments() > 0 ? "kick-out" : queued(BODY_KICK) ? "clearance" : "neither";
    };

    EXPECT_STREQ(at(r.hold - 1), "neither") << r.drop;
    EXPECT_TRUE(queued(BODY_TURN)) << r.drop;  // still straightening up
    EXPECT_EQ(moves(), none) << r.drop;
    EXPECT_STREQ(at(r.hold), "neither") << r.drop;
    EXPECT_EQ(moves(), move_out) << r.drop;
    EXPECT_STREQ(at(r.hold + 4), "neither") << r.drop;
    EXPECT_FALSE(queued()) << r.drop;
    if (r.clear == kNone) {
      EXPECT_STREQ(at(r.hold + 5), "kick-out") << r.drop;
      EXPECT_STREQ(at(r.hold + 200), "kick-out") << r.drop;
    } else {
      if (r.clear > r.hold + 5) {
        EXPECT_STREQ(at(r.hold + 5), "kick-out") << r.drop;
        EXPECT_STREQ(at(r.clear - 1), "kick-out") << r.drop;
      }
      EXPECT_STREQ(at(r.clear), "clearance") << r.drop;
    }
    EXPECT_EQ(moves(), none) << r.drop;
  }
}

// ---- step 5: catching

TEST_F(Goalie_Test, CatchesWhenTheBallMovesAwayLeavesTheAreaOrIsClose) {
  struct Row {
    const char* what;
    TPoint me;
    TPoint ball;
    TPoint vel;
    int play_mode;
    int since_catch;
    bool kicked;
    bool catches;
  };
  const Row rows[] = {
      {"1.8 m away, rolling away", {-48, 0}, {-46.2f, 0}, {1, 0}, PM_PLAY_ON, 1000, false, true},
      {"1.6 m away, rolling toward me", {-48, 0}, {-46.4f, 0}, {-0.5f, 0}, PM_PLAY_ON, 1000, false, false},
      {"leaving the area across its side line", {-40, 19}, {-41.7f, 20}, {0.9f, 0.2f}, PM_PLAY_ON, 1000, false,
       true},
      {"closer than 1.5 m", {-48, 0}, {-47, 0}, {-0.2f, 0}, PM_PLAY_ON, 1000, false, true},
      {"a kick since the last catch reach", {-48, 0}, {-46.2f, 0}, {1, 0}, PM_PLAY_ON, 1000, true, false},
      {"a free kick", {-48, 0}, {-46.2f, 0}, {1, 0}, PM_FREE_KICK_OPP, 1000, false, false},
      {"within the catch ban", {-48, 0}, {-46.2f, 0}, {1, 0}, PM_PLAY_ON, 4, false, false},
  };
  for (const Row& r : rows) {
    script::core_log_lines().clear();
    c->body_cmd = Body_Command();
    c->inf.play_mode = r.play_mode;
    g->last_catch_cycle = c->local_cycle - r.since_catch;
    g->kicked_since_catch = r.kicked;
    place_me(r.me, 0);
    place_ball(r.ball, r.vel);
    g->decision();
    EXPECT_EQ(queued(BODY_CATCH), r.catches) << r.what;
    if (!r.catches) {
      EXPECT_TRUE(logged55("posit") || logged55("exit") || logged55("dance")) << r.what;
    }
  }
  // The ball that comes closer is waited for, and the rest of the decision runs.
  script::core_log_lines().clear();
  g->last_catch_cycle = -213;
  g->kicked_since_catch = false;
  c->inf.play_mode = PM_PLAY_ON;
  place_me(TPoint(-48, 0), 0);
  place_ball(TPoint(-46.4f, 0), TPoint(-0.5f, 0));
  g->decision();
  EXPECT_TRUE(logged55("must catch the ball"));
  EXPECT_TRUE(logged55("waiting for catch next cycle"));
  EXPECT_TRUE(logged55("posit") || logged55("exit"));
}

// ---- step 6: ball at my feet

TEST_F(Goalie_Test, TheBallAtMyFeetGoesToTheFieldDecision) {
  place_me(TPoint(-45, 0), 0);
  place_ball(TPoint(-44.5f, 0), TPoint());
  g->kicked_since_catch = true;  // no catch of my own kick
  c->ball_owner = 1;
  g->decision();
  EXPECT_GT(assessments(), 0);
  EXPECT_FALSE(logged55("posit"));

  // Not mine: the goalie's own steps go on.
  assessor_[0].calls = assessor_[1].calls = 0;
  c->ball_owner = 4;
  g->decision();
  EXPECT_EQ(assessments(), 0);
}

// ---- steps 7 and 8: estimates and the exit flag

TEST_F(Goalie_Test, TheExitFlagClearsWhenIAmSlowerATeammateGoesOrTheBallIsMetFarther) {
  struct Row {
    const char* what;
    float mine;
    float theirs;
    TPoint their_point;
    bool teammate;
    bool keeps;
  };
  // Ball at (-40, 5), 13.5 m from the goal centre.
  const Row rows[] = {
      {"opponent 3 cycles faster, nearer the goal", 5, 2, {-43, 4}, false, true},
      {"opponent 5 cycles faster", 7, 2, {-43, 4}, false, false},
      {"a teammate is fastest", 5, 2, {-43, 4}, true, false},
      {"met farther from the goal than the ball is", 5, 2, {-30, 5}, false, false},
  };
  for (const Row& r : rows) {
    script::core_log_lines().clear();
    place_ball(TPoint(-40, 5), TPoint(-0.5f, 0));
    estimate_mine(r.mine, TPoint(-44, 4));
    no_teammate(9);
    map->opponents[6].pos_chance = 0;
    if (r.teammate)
      put_teammate(9, TPoint(-41, 5), r.theirs, r.their_point);
    else
      put_opponent(6, TPoint(-41, 5), r.theirs, r.their_point);
    g->exiting = true;
    g->decision();
    EXPECT_EQ(g->exiting, r.keeps) << r.what;
    EXPECT_EQ(logged55("exit"), r.keeps) << r.what;
    EXPECT_TRUE(logged55(r.teammate ? "teammate 9" : "opponent 6")) << r.what;
  }
}

// ---- step 9: ball not known

TEST_F(Goalie_Test, AnUnknownBallIsSearchedWithTheViewWidthOnANewSight) {
  map->ball.pos_chance = 0;
  g->decision();
  EXPECT_TRUE(logged55("unknown!"));
  EXPECT_FALSE(queued());  // no sight this cycle: a turn by 0 queues nothing

  c->inf.see.time_ = c->local_cycle;
  g->decision();
  EXPECT_TRUE(queued(BODY_TURN));
  EXPECT_FLOAT_EQ(c->body_cmd.dir, NARROW - c->overlap_on_field_scan);
}

// ---- step 10: exits

TEST_F(Goalie_Test, ExitsWhenFastestAndMeetingTheBallInTheArea) {
  place_ball(TPoint(-40, 5), TPoint(-1, -0.5f));
  estimate_mine(5, TPoint(-45, 2.5f));
  no_teammate(9);
  g->decision();
  EXPECT_TRUE(g->exiting);
  EXPECT_TRUE(logged55("exit"));
  EXPECT_TRUE(logged55("exit 2"));
  EXPECT_TRUE(logged55("gtb"));
  EXPECT_TRUE(queued());

  // Meeting it outside the area: no exit.
  script::core_log_lines().clear();
  g->exiting = false;
  place_ball(TPoint(-20, 5), TPoint(-1, 0));
  estimate_mine(5, TPoint(-30, 5));
  g->decision();
  EXPECT_FALSE(g->exiting);
  EXPECT_FALSE(logged55("exit"));
}

TEST_F(Goalie_Test, AnExitGoesOnTowardTheFasterOpponentsMeetingPoint) {
  place_ball(TPoint(-40, 5), TPoint(-1, -0.5f));
  estimate_mine(5, TPoint(-45, 2.5f));
  no_teammate(9);
  put_opponent(6, TPoint(-42, 4), 2, TPoint(-43, 4));
  g->exiting = true;
  g->decision();
  EXPECT_TRUE(g->exiting);
  EXPECT_TRUE(logged55("exit 1"));
  EXPECT_TRUE(queued());
}

// ---- step 11: walking back

TEST_F(Goalie_Test, FarFromTheGoalTheGoalieWalksBack) {
  place_me(TPoint(-20, 0), 180);
  place_ball(TPoint(10, 0), TPoint());
  g->decision();
  EXPECT_TRUE(logged55("return"));
  EXPECT_TRUE(queued(BODY_DASH));  // facing the goal already
  EXPECT_GT(c->body_cmd.power, 0);
}

// ---- step 12: the idle dance

TEST_F(Goalie_Test, IdleDanceWhileTheBallIsFar) {
  place_ball(TPoint(10, 0), TPoint());
  put_teammate(9, TPoint(9, 0), 1, TPoint(10, 0));

  // At (-46, 10): beyond the dance box in y (n = -1) and in x (m = -1).
  struct Row {
    int cycle_mod;
    float body;
    int kind;
    float value;  // turn: expected body turn; dash: power
  };
  const Row rows[] = {{1, 0, BODY_TURN, 50},  {2, 0, BODY_DASH, -30}, {3, 0, BODY_TURN, -20},
                      {4, 0, BODY_DASH, 15}, {0, 20, BODY_TURN, -10}};
  for (const Row& r : rows) {
    c->body_cmd = Body_Command();
    c->local_cycle = 500 + r.cycle_mod;
    estimate_mine(30, TPoint(10, 0));
    put_teammate(9, TPoint(9, 0), 1, TPoint(10, 0));
    place_me(TPoint(-46, 10), r.body);
    g->decision();
    EXPECT_TRUE(logged55("dance"));
    ASSERT_TRUE(queued(r.kind)) << r.cycle_mod;
    EXPECT_FLOAT_EQ(r.kind == BODY_TURN ? c->body_cmd.dir : c->body_cmd.power, r.value) << r.cycle_mod;
  }

  // At (-49, 2), cycle 40 of the dance: half of the body direction back.
  c->local_cycle = 540;
  estimate_mine(30, TPoint(10, 0));
  put_teammate(9, TPoint(9, 0), 1, TPoint(10, 0));
  place_me(TPoint(-49, 2), -30);
  g->decision();
  ASSERT_TRUE(queued(BODY_TURN));
  EXPECT_FLOAT_EQ(c->body_cmd.dir, 15);

  // Tired: no dance.
  script::core_log_lines().clear();
  c->inf.sense.stamina = 3700;
  g->decision();
  EXPECT_FALSE(logged55("dance"));
  EXPECT_TRUE(logged55("posit"));

  // Without backward dashes the dance would only step forward, out of the
  // goal: the goalie keeps its line instead.
  script::core_log_lines().clear();
  c->inf.sense.stamina = 8000;
  c->minpower = 0;
  g->decision();
  EXPECT_FALSE(logged55("dance"));
  EXPECT_TRUE(logged55("posit"));
}

// ---- step 13: positioning

TEST_F(Goalie_Test, PositionsOnTheLineTowardTheBallsSide) {
  struct Row {
    const char* what;
    TPoint ball;
    float min_y, max_y;
  };
  const float post = 7.01f + 0.2f;
  const Row rows[] = {
      {"ball straight ahead", {-25, 0}, -0.5f, 0.5f},
      {"ball on the right", {-30, 15}, 0.5f, post},
      {"ball on the left", {-30, -15}, -post, -0.5f},
      {"ball wide on the right, near the line", {-45, 25}, 0.5f, post},
  };
  for (const Row& r : rows) {
    script::core_log_lines().clear();
    place_me(TPoint(-49, 0), 90);
    place_ball(r.ball, TPoint());
    put_teammate(9, r.ball + TPoint(-1, 0), 1, r.ball);
    estimate_mine(30, r.ball);
    g->decision();
    TPoint p;
    ASSERT_TRUE(logged_point("my_pos", &p)) << r.what;
    EXPECT_GE(p.x, -50.5f) << r.what;
    EXPECT_LE(p.x, -48.8f) << r.what;
    EXPECT_GE(p.y, r.min_y) << r.what;
    EXPECT_LE(p.y, r.max_y) << r.what;
  }
}

TEST_F(Goalie_Test, ABallAboutToPassInFrontOfTheGoalIsGoneFor) {
  // Approach point (-48, 1) with the line at X = -48.8.
  place_me(TPoint(-46, 0), 0);
  place_ball(TPoint(-48, 1), TPoint());
  map->ball.vel_chance = 0;  // the approach point is the ball itself
  estimate_mine(3, TPoint(-48, 1));
  put_teammate(4, TPoint(-48, 2), 1, TPoint(-48, 1));
  g->decision();
  EXPECT_TRUE(logged55("unnormal exit"));
  EXPECT_TRUE(logged55("brk"));
  EXPECT_FALSE(logged55("getting center"));
}

TEST_F(Goalie_Test, AtItsSpotTheGoalieOnlyTurnsSideways) {
  // First find the spot for this ball, then stand on it.
  place_me(TPoint(-49, 0), 0);
  place_ball(TPoint(-25, 3), TPoint());
  g->decision();
  TPoint spot;
  ASSERT_TRUE(logged_point("my_pos", &spot));
  script::core_log_lines().clear();
  c->body_cmd = Body_Command();
  place_me(spot, 0);
  g->decision();
  EXPECT_TRUE(logged55("turn 90.0000"));
  ASSERT_TRUE(queued(BODY_TURN));
  EXPECT_FLOAT_EQ(c->body_cmd.dir, 90);  // the ball's side: y >= 0
}

TEST_F(Goalie_Test, ABallCrossingTheMiddleUnseenLatelyIsTakenInFrontOfTheGoal) {
  // In 3 cycles the ball will have crossed from y = 1 to y = -1.65.
  place_ball(TPoint(-30, 1), TPoint(0, -1));
  put_teammate(9, TPoint(-31, 1), 3, TPoint(-30, -1.65f));
  const TPoint three = map->ball_predicted_position(3);
  ASSERT_LT(three.y, 0);

  // Nothing seen toward the centre spot: straight in front of the goal.
  g->decision();
  TPoint ap;
  ASSERT_TRUE(logged_point("approach point", &ap));
  EXPECT_NEAR(ap.x, three.x, 1e-3f);
  EXPECT_EQ(ap.y, 0);

  // Seen toward it this cycle: the predicted point stands.
  script::core_log_lines().clear();
  c->local_cycle += 1;
  estimate_mine(30, TPoint(-20, 0));
  put_teammate(9, TPoint(-31, 1), 3, TPoint(-30, -1.65f));
  const int slot = TNeck_Manager::ring_slot(c->local_cycle);
  c->neck_manager.view_dirs[slot] = {0, c->local_cycle};
  c->neck_manager.view_widths[slot] = {90, c->local_cycle};
  g->decision();
  ASSERT_TRUE(logged_point("approach point", &ap));
  EXPECT_NEAR(ap.y, three.y, 1e-3f);
}

TEST_F(Goalie_Test, AFastestPlayerWithoutANumberIsTakenAsUnreachable) {
  // An opponent seen without a number (slot 12) would meet the rolling ball
  // in 1 cycle; taken as unreachable, the approach horizon is 3 cycles.
  place_ball(TPoint(-30, 0), TPoint(-1, 0));
  no_teammate(9);
  estimate_mine(30, TPoint(-10, 0));
  map->n_unnumbered_opponents = 1;
  put_opponent(12, TPoint(-31, 0), 1, TPoint(-31, 0));
  g->exiting = true;
  g->decision();
  EXPECT_TRUE(logged55("opponent 12"));
  EXPECT_FALSE(g->exiting);
  TPoint ap;
  ASSERT_TRUE(logged_point("approach point", &ap));
  const TPoint three = map->ball_predicted_position(3);
  EXPECT_NEAR(ap.x, three.x, 1e-3f);
  EXPECT_NEAR(ap.y, three.y, 1e-3f);
}

// ---- the reach simulation

TEST_F(Goalie_Test, ReachSimulationIsBoundedAndKeepsItsEdgeCases) {
  const TPoint post(-52.5f, -7.21f);
  // A shot from 20 m reaches the line in a few cycles, the goalie running
  // from the second one.
  TGoalie_Core::Reach r = g->reach_simulation(post, TPoint(-32.5f, -7.21f), -49, -1.5f);
  EXPECT_TRUE(r.reached);
  EXPECT_GT(r.k, 1);
  EXPECT_GT(r.run, 0);

  // On the goal line: the way to the line is unbounded; done at once.
  r = g->reach_simulation(post, TPoint(-52.5f, 10), -49, -1.5f);
  EXPECT_TRUE(r.reached);
  EXPECT_EQ(r.k, 0);
  EXPECT_EQ(r.run, 0);

  // Just behind the goal line: the way to the line is far below zero, the
  // shot slows down first and the simulation gives up.
  r = g->reach_simulation(post, TPoint(-52.6f, 10), -49, -1.5f);
  EXPECT_FALSE(r.reached);
  EXPECT_GT(r.k, 0);

  // A ball that never slows (broken configuration) still ends.
  c->ball_decay = 1.0f;
  r = g->reach_simulation(post, TPoint(-52.51f, 10), -49, -1.5f);
  EXPECT_FALSE(r.reached);
  EXPECT_LE(r.k, 200);
}

// ---- fastest_dash and fastest_go_to_ball

TEST_F(Goalie_Test, FastestDashRunsAlongTheBodyLineWithinThePowerRange) {
  struct Row {
    const char* what;
    TPoint target;
    TPoint ball;
    bool turn_allowed;
    float minpower;  // 0: the server carries out no backward dash
    int kind;
    float value;
  };
  // Facing 90 at (-50, 0).
  const Row rows[] = {
      {"3 m straight behind, ball far: -p_max x 3", {-50, -3}, {0, 0}, true, -100, BODY_DASH, -30},
      {"20 m straight behind, ball far: -p_max", {-50, -20}, {0, 0}, true, -100, BODY_DASH, -10},
      {"0.5 m ahead: p_max x 1", {-50, 0.5f}, {0, 0}, true, -100, BODY_DASH, 10},
      {"3 m ahead, ball near the goal: capped at maxpower", {-50, 3}, {-40, 0}, true, -100, BODY_DASH, 100},
      {"3 m behind, ball near the goal: capped at minpower", {-50, -3}, {-40, 0}, true, -100, BODY_DASH, -100},
      {"off the line, no turn allowed: dash to its foot", {-48, 3}, {0, 0}, false, -100, BODY_DASH, 30},
      {"off the line: turn toward it", {-48, 0}, {-40, 0}, true, -100, BODY_TURN, -90},
      {"off the line away from the ball: turn to back into it", {-52, 0}, {-40, 0}, true, -100, BODY_TURN, -90},
      // Without backward dashes a point behind is faced first.
      {"no backward dash, 3 m ahead: as before", {-50, 3}, {-40, 0}, true, 0, BODY_DASH, 100},
      {"no backward dash, 3 m behind: turn round", {-50.1f, -3}, {0, 0}, true, 0, BODY_TURN, 178.09f},
      {"no backward dash, behind, no turn allowed: turn round", {-50.1f, -20}, {0, 0}, false, 0, BODY_TURN,
       179.71f},
      {"no backward dash, away from the ball: turn toward it", {-52, 0}, {-40, 0}, true, 0, BODY_TURN, 90},
  };
  for (const Row& r : rows) {
    c->body_cmd = Body_Command();
    c->minpower = r.minpower;
    place_me(TPoint(-50, 0), 90);
    place_ball(r.ball, TPoint());
    g->fastest_dash(r.target, r.turn_allowed);
    ASSERT_TRUE(queued(r.kind)) << r.what;
    if (r.kind == BODY_DASH) {
      EXPECT_FLOAT_EQ(c->body_cmd.power, r.value) << r.what;
      EXPECT_GE(c->body_cmd.power, c->minpower) << r.what;
      EXPECT_LE(c->body_cmd.power, c->maxpower) << r.what;
    } else {
      EXPECT_NEAR(c->body_cmd.dir, r.value, 0.01f) << r.what;
    }
  }
}

TEST_F(Goalie_Test, FastestGoToBallCutsAFastBallsPathAlongTheBody) {
  // A ball rolling along y = 5 toward the goal; I stand on y = 0 facing 90.
  place_me(TPoint(-45, 0), 90);
  place_ball(TPoint(-30, 5), TPoint(-2, 0));
  g->fastest_go_to_ball();
  ASSERT_TRUE(queued(BODY_DASH));
  EXPECT_FLOAT_EQ(c->body_cmd.power, 100);

  c->body_cmd = Body_Command();
  place_me(TPoint(-45, 0), -90);
  g->fastest_go_to_ball();
  ASSERT_TRUE(queued(BODY_DASH));
  EXPECT_FLOAT_EQ(c->body_cmd.power, -100);

  // Near its path, or a slow ball: the plain way to the ball.
  script::core_log_lines().clear();
  c->body_cmd = Body_Command();
  place_me(TPoint(-45, 4), -90);
  estimate_mine(3, TPoint(-40, 5));
  g->fastest_go_to_ball();
  EXPECT_TRUE(queued());

  // Without backward dashes the path behind me is reached the plain way too:
  // a command that moves me, not a dash that the server would not carry out.
  c->minpower = 0;
  c->body_cmd = Body_Command();
  place_me(TPoint(-45, 0), -90);
  place_ball(TPoint(-30, 5), TPoint(-2, 0));
  estimate_mine(3, TPoint(-40, 5));
  g->fastest_go_to_ball();
  ASSERT_TRUE(queued());
  EXPECT_TRUE(c->body_cmd.kind == BODY_TURN || (c->body_cmd.kind == BODY_DASH && c->body_cmd.power > 0))
      << c->body_cmd.text;
}

// ---- goalie_intercept_pos and should_exit

TEST_F(Goalie_Test, InterceptPosReturnsThePointOnTheBallsPath) {
  bool only_dash = false;
  // The ball within 2 m and moving: its own position, run along the body.
  place_me(TPoint(-48, 0), 0);
  place_ball(TPoint(-46.5f, 0.5f), TPoint(0.5f, 0));
  estimate_mine(2, TPoint(-46, 0.5f));
  TPoint p = goalie_intercept_pos(only_dash);
  EXPECT_TRUE(only_dash);
  EXPECT_EQ(p, TPoint(-46.5f, 0.5f));

  // Next cycle's ball within 2 m.
  place_ball(TPoint(-44, 0), TPoint(-2.5f, 0));
  p = goalie_intercept_pos(only_dash);
  EXPECT_TRUE(only_dash);
  EXPECT_EQ(p, TPoint(-46.5f, 0));

  // The estimate lies behind the goal line and I stand sideways: the
  // nearer of the ball now and next cycle.
  place_me(TPoint(-51, 0), 90);
  place_ball(TPoint(-45, 5), TPoint(-1, -0.5f));
  estimate_mine(9, TPoint(-53, 0.5f));
  p = goalie_intercept_pos(only_dash);
  EXPECT_TRUE(only_dash);
  EXPECT_EQ(p, TPoint(-46, 4.5f));

  // Otherwise the estimate's point.
  place_me(TPoint(-51, 0), 0);
  p = goalie_intercept_pos(only_dash);
  EXPECT_FALSE(only_dash);
  EXPECT_EQ(p, TPoint(-53, 0.5f));
}

TEST_F(Goalie_Test, ShouldExitWhenTheMeetingPointIsInsideTheArea) {
  place_ball(TPoint(-30, 5), TPoint(-1, 0));
  const struct {
    TPoint meet;
    bool exit;
  } rows[] = {{{-40, 5}, true}, {{-36, 5}, false}, {{-40, 20.16f}, false}, {{-30, 0}, false}};
  for (const auto& r : rows) {
    estimate_mine(5, r.meet);
    EXPECT_EQ(should_exit(), r.exit) << r.meet.x << " " << r.meet.y;
  }
  // Behind the goal line (the area test has no lower bound in x) ...
  place_me(TPoint(-50, 0), 0);
  estimate_mine(5, TPoint(-53, 0));
  place_ball(TPoint(-45, 0), TPoint(-2, 3));
  EXPECT_TRUE(should_exit());
  // ... and wide of the area only for a ball that cannot miss the goal.
  estimate_mine(5, TPoint(-53, 21));
  place_ball(TPoint(-45, 0), TPoint(-2, 0));
  EXPECT_TRUE(should_exit());
  place_ball(TPoint(-45, 0), TPoint(-2, 3));  // aimed past the post
  EXPECT_FALSE(should_exit());
}

}  // namespace
