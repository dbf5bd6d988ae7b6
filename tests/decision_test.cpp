// The field player's per-cycle decision on hand-built worlds: the pre-kick-off
// steps, the reload, the stamina gate, the with-ball choice and the
// without-ball branches.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frame/core.h"
#include "frame/transfer.h"
#include "frame/utils.h"
#include "skills/objects.h"
#include "support/world_setup.h"
#include "world/world.h"

namespace {

// An assessor that publishes a given proposal when asked.
class Fixed_Assessor : public TWith_Ball {
 public:
  bool publish = true;
  int stamp_offset = 0;  // publish for local_cycle + offset
  int calls = 0;
  void assess() override {
    ++calls;
    if (!publish) return;
    fill_final();
    final_time += stamp_offset;
  }
};

float direction_deg(TPoint from, TPoint to) {
  return std::atan2(to.y - from.y, to.x - from.x) * 180.0f / static_cast<float>(M_PI);
}

class Decision_Test : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(AGENT_SOURCE_DIR), 0);  // the formation files
    connection_ = std::make_unique<TTransfer>();  // socket -1: every send fails quietly
    net = connection_.get();
    agent_ = std::make_unique<TCore>();
    core = agent_.get();
    world_ = std::make_unique<TWorld_Model>();
    agent_->map = world_.get();
    agent_->with_ball[0] = &assessor_[0];
    agent_->with_ball[1] = &assessor_[1];
    assessor_[0].publish = assessor_[1].publish = false;
    script::set_in_play(agent_.get());
    agent_->enable_dance = false;
    agent_->local_cycle = 120;
    agent_->server_cycle = 700;
    agent_->inf.see.time_ = 119;  // no sight this cycle
    set_me(7, TPoint(0, 0), 0);
    world_->ball.pos_chance = 1.0f;
    world_->ball.vel_chance = 1.0f;
    world_->ball.pos = TPoint(30, 20);
    world_->offside_line = 40;
    world_->predicted_offside_line = 40;
  }
  void TearDown() override {
    core = nullptr;
    net = nullptr;
  }

  void set_me(int unum, TPoint pos, float body) {
    me_ = script::play_as(agent_.get(), unum);
    agent_->ball_owner = unum;
    me_->pos = pos;
    me_->body_theta = body;
    me_->head_theta = body;
    me_->pos_chance = 1.0f;
    me_->vel_chance = 1.0f;
    me_->theta_known = true;
    me_->time = agent_->local_cycle;
  }
  void put_teammate(int unum, TPoint pos) {
    TPlayer& p = world_->teammates[unum];
    p.pos = pos;
    p.pos_chance = 1.0f;
    p.vel_chance = 1.0f;
    p.time = agent_->local_cycle;
  }
  bool body_queued() const { return agent_->body_cmd.cycle == agent_->local_cycle; }
  // The pass estimator proposes a tackle with power 50: what a player acts
  // on when the ball is at its feet.
  void propose_tackle_50() {
    assessor_[0].publish = true;
    assessor_[0].proposal.ball_action = BALL_TACKLE;
    assessor_[0].proposal.tackle_power = 50;
    assessor_[0].proposal.chance = 0.9f;
  }

  std::unique_ptr<TTransfer> connection_;
  std::unique_ptr<TCore> agent_;
  std::unique_ptr<TWorld_Model> world_;
  Fixed_Assessor assessor_[2];
  TPlayer* me_ = nullptr;
};

// ---- pre-kick-off steps

TEST_F(Decision_Test, PlayerElevenSaysTheSyncWordAndDoesNothingElse) {
  agent_->enable_dance = true;
  agent_->play_stopped = true;
  agent_->inf.play_mode = PM_BEFORE_KICK_OFF;
  agent_->server_cycle = 0;
  agent_->local_cycle = 30;
  set_me(11, TPoint(-12.5f, 21), 0);
  agent_->decision();
  EXPECT_EQ(agent_->say_cmd.cycle, 30);
  EXPECT_STREQ(agent_->say_cmd.text, "(say \"synchrone\")");
  EXPECT_EQ(agent_->dance_sync_cycle, 31);
  EXPECT_FALSE(body_queued());
  EXPECT_NE(agent_->neck_cmd.cycle, 30);

  // Another player in the same cycle only waits for the word.
  set_me(7, TPoint(-14, 20), 0);
  agent_->dance_sync_cycle = -1;
  agent_->say_cmd.cycle = NO_CYCLE;
  agent_->decision();
  EXPECT_NE(agent_->say_cmd.cycle, 30);
  EXPECT_EQ(agent_->dance_sync_cycle, -1);
}

TEST_F(Decision_Test, WaitingForTheSyncOnlyFacesTheLineUpPoint) {
  agent_->enable_dance = true;
  agent_->dance_sync_cycle = -1;
  agent_->inf.play_mode = PM_BEFORE_KICK_OFF;
  // A ball at my feet in play: without the dance the player would act on it.
  world_->ball.pos = TPoint(0.5f, 0);
  propose_tackle_50();
  agent_->decision();
  ASSERT_TRUE(body_queued());
  EXPECT_EQ(agent_->body_cmd.kind, BODY_TURN);
  EXPECT_NEAR(agent_->body_cmd.dir, direction_deg(me_->pos, TPoint(-13, 30)), 0.1);
  EXPECT_EQ(assessor_[0].calls, 0);
}

// A sync word that never came (player 11 missing, an agent started late)
// does not hold the team once the game runs.
TEST_F(Decision_Test, AfterKickOffTheTeamNoLongerWaitsForTheSync) {
  agent_->enable_dance = true;
  agent_->dance_sync_cycle = -1;
  agent_->inf.play_mode = PM_PLAY_ON;
  world_->ball.pos = TPoint(0.5f, 0);
  propose_tackle_50();
  agent_->decision();
  EXPECT_STREQ(agent_->body_cmd.text, "(tackle 50.0)");
}

TEST_F(Decision_Test, WithoutTheDanceTheDecisionNeverWaits) {
  agent_->enable_dance = false;
  agent_->dance_sync_cycle = -1;
  world_->ball.pos = TPoint(0.5f, 0);
  propose_tackle_50();
  agent_->decision();
  EXPECT_STREQ(agent_->body_cmd.text, "(tackle 50.0)");
}

// ---- reload

class Reload_Test : public Decision_Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/decision_reload_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    Decision_Test::SetUp();
    mkdir((dir_ + "/data").c_str(), 0755);
    for (const char* name : {"posts.conf", "formation.rf"}) {
      std::ifstream in(std::string(AGENT_SOURCE_DIR) + "/data/" + name);
      std::ofstream out(dir_ + "/data/" + name);
      out << in.rdbuf();
    }
    std::ofstream(dir_ + "/agent.conf") << "simulator_step 150\nstamina_max 5000\nquantize_step 0.2\n";
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    Decision_Test::TearDown();
    if (chdir(AGENT_SOURCE_DIR) != 0) return;
    std::system(("rm -rf " + dir_).c_str());
  }
  std::string dir_;
};

TEST_F(Reload_Test, RereadsConfigurationAndFormationWhenTheClockStands) {
  struct Row {
    int server_cycle;
    int local_cycle;
    bool reloads;
  };
  const Row rows[] = {{0, 50, true},     {0, 51, false},     {0, 55, false},
                      {3000, 100, true}, {3001, 100, false}, {700, 150, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "game time " << row.server_cycle << " local cycle " << row.local_cycle);
    agent_->simulator_step = 100;
    agent_->timer_period = 20;
    agent_->server_cycle = row.server_cycle;
    agent_->local_cycle = row.local_cycle;
    me_->time = row.local_cycle;
    agent_->formation.set_current_formation("4-1-5");
    testing::internal::CaptureStdout();
    agent_->decision();
    const std::string out = testing::internal::GetCapturedStdout();
    if (row.reloads) {
      EXPECT_NE(out.find("trying to open default configuration file. . .\n"), std::string::npos) << out;
      EXPECT_NE(out.find("file agent.conf opened :\n"), std::string::npos) << out;
      EXPECT_NE(out.find("loading post file...\n"), std::string::npos) << out;
      EXPECT_NE(out.find("loading formation file...\n"), std::string::npos) << out;
      EXPECT_EQ(agent_->simulator_step, 150);
      EXPECT_EQ(agent_->timer_period, 30);
      EXPECT_FLOAT_EQ(agent_->effort_dec_stamina, 5000 * agent_->effort_dec_thr);
      EXPECT_FLOAT_EQ(agent_->effort_inc_stamina, 5000 * agent_->effort_inc_thr);
      EXPECT_FLOAT_EQ(agent_->recover_dec_stamina, 5000 * agent_->recover_dec_thr);
      EXPECT_NEAR(agent_->quantize_factor, std::exp(0.1) - std::exp(-0.1), 1e-6);
      EXPECT_NEAR(agent_->tan_half_degree, 0.0087269f, 1e-6);
      // The formation list was read again: the first formation is current.
      EXPECT_EQ(std::string(agent_->formation.get_current_formation().name), "4-3-3");
    } else {
      EXPECT_EQ(out, "");
      EXPECT_EQ(agent_->timer_period, 20);
      EXPECT_EQ(std::string(agent_->formation.get_current_formation().name), "4-1-5");
    }
  }
}

// ---- stamina gate

TEST(Stamina_Gate, ThresholdsByPost) {
  struct Row {
    int post;
    int stop;
    int start;
  };
  const Row rows[] = {{center_defense, 2000, 3000},  {sweeper, 2000, 3000},      {center_midfield, 2500, 3000},
                      {attacking_midfield, 2500, 3000}, {right_wing, 2000, 3000}, {left_wing, 2000, 3000},
                      {striker, 1500, 3100},        {left_wing_attack, 1500, 3100}, {-1, 2000, 3000},
                      {19, 2000, 3000}};
  for (const Row& row : rows) {
    const TCore::Stamina_Gate gate = TCore::stamina_gate_thresholds(row.post);
    EXPECT_EQ(gate.stop, row.stop) << "post " << row.post;
    EXPECT_EQ(gate.start, row.start) << "post " << row.post;
  }
}

TEST_F(Decision_Test, StaminaGateStopsAndStartsTheRunMode) {
  // Uniforms of the shipped 4-3-3: 2 right_defense, 6 center_midfield,
  // 9 right_attack.
  struct Row {
    const char* name;
    int unum;
    int stamina;
    float my_x;
    float offside;
    int before;
    int after;
  };
  const Row rows[] = {
      {"attacker above its stop threshold keeps running", 9, 1800, 0, 40, RUN_FASTEST, RUN_FASTEST},
      {"attacker below its stop threshold stops", 9, 1400, 0, 40, RUN_FASTEST, RUN_SLOWEST},
      {"between the thresholds the mode stays", 9, 3000, 0, 40, RUN_SLOWEST, RUN_SLOWEST},
      {"attacker above its start threshold starts", 9, 3200, 0, 40, RUN_SLOWEST, RUN_FASTEST},
      {"defender below its stop threshold stops", 2, 1800, 0, 40, RUN_FASTEST, RUN_SLOWEST},
      {"defender ahead of the ball starts", 2, 1800, 35, 40, RUN_SLOWEST, RUN_FASTEST},
      {"midfielder below its stop threshold stops", 6, 2400, 0, 40, RUN_FASTEST, RUN_SLOWEST},
      {"midfielder ahead of the ball does not start", 6, 2400, 35, 40, RUN_FASTEST, RUN_SLOWEST},
      {"beyond the offside line always starts", 6, 1000, 20, 10, RUN_SLOWEST, RUN_FASTEST},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    set_me(row.unum, TPoint(row.my_x, -20), 0);
    world_->ball.pos = TPoint(30, 20);
    world_->offside_line = row.offside;
    world_->predicted_offside_line = row.offside;
    agent_->inf.sense.stamina = row.stamina;
    agent_->run_mode = row.before;
    agent_->decision();
    EXPECT_EQ(agent_->run_mode, row.after);
  }
}

// ---- set-play kicker

TEST_F(Decision_Test, SetPlayKickerZones) {
  struct Row {
    const char* name;
    TPoint ball;
    int me;
    int my_post;
    int fastest;
    int fastest_post;
    int kicker;
  };
  const Row rows[] = {
      {"A: right midfielder takes it", TPoint(10, 13), 7, right_midfield, 9, right_attack, 7},
      {"A: center midfielder fastest and near the middle", TPoint(10, 11.5f), 7, right_midfield, 6, center_midfield, 6},
      {"A then C: C's outcome stands", TPoint(10, 11), 7, right_midfield, 9, right_attack, 1},
      {"B: left midfielder takes it", TPoint(10, -13), 8, left_midfield, 6, center_midfield, 8},
      {"B: center midfielder fastest near the middle", TPoint(10, -11), 8, left_midfield, 6, center_midfield, 6},
      {"C: center midfielder takes it", TPoint(5, 0), 6, center_midfield, 9, right_attack, 6},
      {"C: right midfielder fastest on its side", TPoint(5, 11), 6, center_midfield, 7, right_midfield, 7},
      {"C: left midfielder fastest on its side", TPoint(5, -11), 6, center_midfield, 8, left_midfield, 8},
      {"C: not my zone, I was the fastest", TPoint(5, 0), 7, right_midfield, 7, right_midfield, 1},
      {"D: right wing defender takes it", TPoint(-30, 20), 4, right_wing_defense, 6, center_midfield, 4},
      {"E: left wing defender takes it", TPoint(-30, -20), 5, left_wing_defense, 6, center_midfield, 5},
      {"F: right defender takes it", TPoint(-20, 5), 2, right_defense, 6, center_midfield, 2},
      {"F: not my zone, I was the fastest", TPoint(-20, 5), 7, right_midfield, 7, right_midfield, 1},
      {"G: left defender takes it", TPoint(-20, -5), 3, left_defense, 6, center_midfield, 3},
      {"D then F: F's outcome stands", TPoint(-20, 15.1f), 4, right_wing_defense, 6, center_midfield, 1},
      {"on the half-way line both halves apply", TPoint(0, 5), 2, right_defense, 6, center_midfield, 2},
      {"no zone: the fastest stays, also when it is me", TPoint(-20, 0), 7, right_midfield, 7, right_midfield, 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    agent_->inf.uniform = row.me;
    EXPECT_EQ(agent_->set_play_kicker(row.ball, row.my_post, row.fastest, row.fastest_post), row.kicker);
  }
}

TEST_F(Decision_Test, OurCornerKickerWalksRoundTheBallThenGoesToIt) {
  agent_->inf.play_mode = PM_CORNER_KICK_OUR;
  world_->ball.pos = TPoint(52, 30);
  world_->ball.vel = TPoint(0, 0);
  // I (right_midfield) stand in front of the ball: walk to the side point
  // 6 m from the ball that lies toward the back of it.
  set_me(7, TPoint(40, 20), 0);
  agent_->decision();
  ASSERT_TRUE(body_queued());
  ASSERT_EQ(agent_->body_cmd.kind, BODY_TURN);
  const TPoint q = TPoint(12, 10).normalize(6.0f);
  const TPoint back_side = world_->ball.pos + TPoint(-q.y, q.x);
  const TPoint front_side = world_->ball.pos + TPoint(q.y, -q.x);
  EXPECT_NEAR(agent_->body_cmd.dir, direction_deg(me_->pos, back_side), 0.5);
  EXPECT_GT(std::fabs(agent_->body_cmd.dir - direction_deg(me_->pos, front_side)), 20);

  // Farther from the goal than the ball but 7 m off its line to the goal:
  // still walk round, to the side point 6 m from the ball nearer to a spot
  // 2.3 m from me away from the goal.
  agent_->local_cycle += 1;
  set_me(7, TPoint(45, 40), 0);
  agent_->decision();
  ASSERT_TRUE(body_queued());
  ASSERT_EQ(agent_->body_cmd.kind, BODY_TURN);
  EXPECT_NEAR(agent_->body_cmd.dir, direction_deg(me_->pos, TPoint(56.92f, 33.44f)), 0.5);

  // Behind the ball on its line to the goal: go to the ball.
  agent_->local_cycle += 1;
  set_me(7, TPoint(51.9f, 36), direction_deg(TPoint(51.9f, 36), world_->ball.pos));
  agent_->decision();
  ASSERT_TRUE(body_queued());
  EXPECT_EQ(agent_->body_cmd.kind, BODY_DASH);
  EXPECT_GT(agent_->body_cmd.power, 0);

  // In their corner kick the nearest player does not go.
  agent_->inf.play_mode = PM_CORNER_KICK_OPP;
  agent_->their_set_play = true;
  agent_->local_cycle += 1;
  set_me(7, TPoint(51.9f, 36), direction_deg(TPoint(51.9f, 36), world_->ball.pos));
  agent_->decision();
  if (body_queued() && agent_->body_cmd.kind == BODY_DASH) {
    // Any dash leads away from the ball, toward the formation position.
    EXPECT_GT(std::fabs(me_->body_theta - direction_deg(me_->pos, world_->ball.pos)), 1.0f);
  }
}

TEST_F(Decision_Test, NoSetPlayKickerWhileOurGoalieHoldsTheBall) {
  // The ball in zone F, where the right defender (uniform 2) takes our set
  // plays. After a foul I go for it; while our goalie holds it (its catch
  // gives us a kick-off mode) I take up my position instead.
  struct Row {
    const char* name;
    int play_mode;
    int goalie_catch;
    bool to_formation;
  };
  const Row rows[] = {
      {"our free kick: I take it", PM_FREE_KICK_OUR, 0, false},
      {"our goalie holds the ball: I stay away", PM_KICK_OFF_OUR, 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    agent_->local_cycle += 1;
    agent_->inf.play_mode = row.play_mode;
    agent_->goalie_catch = row.goalie_catch;
    world_->ball.pos = TPoint(-48, 5);
    world_->ball.vel = TPoint(0, 0);
    put_teammate(1, TPoint(-48.5f, 5));
    set_me(2, TPoint(-44, -2), -90);
    // While our goalie holds the ball the receiving position is the
    // formation position for the side spot away from the ball.
    const TPoint target = row.goalie_catch == 1 ? agent_->get_position(TPoint(-20, -15)) : agent_->get_position();
    const float to_target = direction_deg(me_->pos, target);
    ASSERT_GT(std::fabs(get_normal_angle_deg(to_target - direction_deg(me_->pos, world_->ball.pos))), 10);
    agent_->decision();
    ASSERT_TRUE(body_queued());
    ASSERT_EQ(agent_->body_cmd.kind, BODY_TURN);
    const float off = std::fabs(get_normal_angle_deg(agent_->body_cmd.dir + me_->body_theta - to_target));
    if (row.to_formation) {
      EXPECT_LT(off, 0.5f);
    } else {
      EXPECT_GT(off, 10.0f);
    }
  }
}

TEST_F(Decision_Test, FormationPositionFollowsTheFastestPlayersInterceptPoint) {
  // A teammate runs onto a ball rolling toward our goal: I take the position
  // for where it will meet the ball, not for where the ball is now. (A
  // defender with the ball up the field takes it as the receiving position.)
  world_->ball.pos = TPoint(30, 20);
  put_teammate(9, TPoint(30.5f, 20));
  set_me(4, TPoint(-30, -20), -90);
  world_->fastest_not_at_ball = true;
  world_->fastest_point = TPoint(-20, 20);
  const TPoint target = agent_->get_position(world_->fastest_point);
  const TPoint now_target = agent_->get_position();
  ASSERT_GT(std::fabs(direction_deg(me_->pos, target) - direction_deg(me_->pos, now_target)), 5);
  agent_->decision();
  ASSERT_TRUE(body_queued());
  ASSERT_EQ(agent_->body_cmd.kind, BODY_TURN);
  EXPECT_NEAR(get_normal_angle_deg(agent_->body_cmd.dir - 90 - direction_deg(me_->pos, target)), 0, 0.5);
}

// At our kick-off the ball lies on the centre spot; the seen ball scatters
// round it across the borders of the kicker zones. Whatever the scatter,
// the centre midfielder (uniform 6) takes the kick-off and the central
// defenders (2 and 3, kickers of the zones just behind the half-way line)
// do not. Behind the ball within a metre of its line to the goal, the
// kicker goes straight to it; farther off, it walks round.
TEST_F(Decision_Test, OurKickOffIsTakenByTheCentreMidfielderWhereverTheBallSeemsToLie) {
  static std::vector<std::string> lines;
  TCore::log_observer = [](int, const char* text, bool) { lines.push_back(text); };
  auto approach = [&]() -> std::string {
    for (const std::string& line : lines)
      if (line == "free:1" || line == "free:2") return line;
    return "";
  };
  agent_->inf.play_mode = PM_KICK_OFF_OUR;
  world_->ball.vel = TPoint(0, 0);
  world_->offside_line = 0;
  world_->predicted_offside_line = 0;
  struct Row {
    TPoint seen_ball;
    int me;
    TPoint at;
    const char* approach;  // "" for none
  };
  const Row rows[] = {
      {TPoint(0.05f, 0.2f), 6, TPoint(-8, 0.2f), "free:2"},
      {TPoint(-0.2f, 0.3f), 6, TPoint(-8, 0.2f), "free:2"},
      {TPoint(0.3f, -0.4f), 6, TPoint(-8, 0.2f), "free:2"},
      {TPoint(-0.15f, -0.05f), 6, TPoint(-8, 0.2f), "free:2"},
      {TPoint(-0.2f, 0.3f), 6, TPoint(-8, 0.8f), "free:2"},
      {TPoint(-0.2f, 0.3f), 6, TPoint(-8, -0.9f), "free:2"},
      {TPoint(-0.2f, 0.3f), 6, TPoint(-8, 2.5f), "free:1"},
      {TPoint(-0.2f, 0.3f), 2, TPoint(-20, 7), ""},
      {TPoint(-0.2f, -0.3f), 3, TPoint(-20, -7), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.me) + " at " + std::to_string(row.at.x) + ", " + std::to_string(row.at.y) +
                 ", ball seen at " + std::to_string(row.seen_ball.x) + ", " + std::to_string(row.seen_ball.y));
    lines.clear();
    agent_->local_cycle += 1;
    world_->ball.pos = row.seen_ball;
    // The centre midfielder stands nearer to the ball than the defenders.
    put_teammate(6, TPoint(-8, 0));
    set_me(row.me, row.at, direction_deg(row.at, row.seen_ball));
    agent_->decision();
    EXPECT_EQ(approach(), row.approach);
    if (std::string(row.approach) == "free:2") {
      ASSERT_TRUE(body_queued());
      EXPECT_EQ(agent_->body_cmd.kind, BODY_DASH);
      EXPECT_GT(agent_->body_cmd.power, 0);
    }
  }

  // Far from the ball (the kick-off found the team dancing) the kicker runs
  // to its walk round the ball at full speed, not at the walk's slow pace.
  int dashes = 0;
  for (int body = -180; body < 180; body += 10) {
    lines.clear();
    agent_->local_cycle += 1;
    world_->ball.pos = TPoint(0, 0);
    set_me(6, TPoint(-25, 13.6f), static_cast<float>(body));
    agent_->decision();
    ASSERT_EQ(approach(), "free:1");
    if (!body_queued() || agent_->body_cmd.kind != BODY_DASH) continue;
    ++dashes;
    EXPECT_FLOAT_EQ(agent_->body_cmd.power, 100) << body;
  }
  EXPECT_GT(dashes, 0);
  TCore::log_observer = nullptr;
}

// ---- with the ball

class With_Ball_Test : public Decision_Test {
 protected:
  void SetUp() override {
    Decision_Test::SetUp();
    world_->ball.pos = TPoint(0.6f, 0);  // at my feet, mine
    agent_->chosen_with_ball = 1;
  }
  void propose(int i, int action, float chance) {
    assessor_[i].publish = true;
    assessor_[i].proposal.ball_action = action;
    assessor_[i].proposal.body_chosen = false;
    assessor_[i].proposal.chance = chance;
    assessor_[i].proposal.tackle_power = 40.0f + 20 * i;  // tells the two apart
  }
};

TEST_F(With_Ball_Test, BestPublishedProposalIsCarriedOut) {
  struct Row {
    const char* name;
    float chance0, chance1;
    int offset0, offset1;  // stamp relative to the local cycle
    float decency0, decency1;
    bool evaluation;
    int chosen;            // -1 none
    const char* text;      // the queued tackle, or null for none
  };
  const Row rows[] = {
      {"higher value wins", 0.4f, 0.6f, 0, 0, 1, 1, true, 1, "(tackle 60.0)"},
      {"a tie keeps the pass estimator", 0.5f, 0.5f, 0, 0, 1, 1, true, 0, "(tackle 40.0)"},
      {"previous cycle's proposal counts", 0.4f, 0.6f, -1, 0, 1, 1, true, 1, "(tackle 60.0)"},
      {"an older proposal is ignored", 0.9f, 0.6f, -2, 0, 1, 1, true, 1, "(tackle 60.0)"},
      {"decency weighs the values", 0.9f, 0.6f, 0, 0, 0.5f, 1, true, 1, "(tackle 60.0)"},
      {"decency unused without evaluation", 0.9f, 0.6f, 0, 0, 0.5f, 1, false, 0, "(tackle 40.0)"},
      {"decency 0 turns everything down", 0.9f, 0.6f, 0, 0, 0, 0, true, 1, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    agent_->local_cycle += 1;
    me_->time = agent_->local_cycle;
    agent_->chosen_with_ball = 1;
    propose(0, BALL_TACKLE, row.chance0);
    propose(1, BALL_TACKLE, row.chance1);
    assessor_[0].stamp_offset = row.offset0;
    assessor_[1].stamp_offset = row.offset1;
    assessor_[0].set_decency(row.decency0);
    assessor_[1].set_decency(row.decency1);
    agent_->do_evaluation = row.evaluation;
    agent_->decision();
    EXPECT_EQ(agent_->chosen_with_ball, row.chosen);
    if (row.text) {
      EXPECT_TRUE(body_queued());
      EXPECT_STREQ(agent_->body_cmd.text, row.text);
    } else {
      EXPECT_FALSE(body_queued());
    }
    // A proposal that was looked at is consumed.
    if (row.offset0 >= -1) {
      EXPECT_EQ(assessor_[0].final_time, -1);
    }
    if (row.offset1 >= -1) {
      EXPECT_EQ(assessor_[1].final_time, -1);
    }
  }
}

TEST_F(With_Ball_Test, BodyActionProposalQueuesNothing) {
  propose(0, BALL_TACKLE, 0.8f);
  assessor_[0].proposal.body_chosen = true;
  agent_->decision();
  EXPECT_EQ(agent_->chosen_with_ball, 0);
  EXPECT_FALSE(body_queued());
}

TEST_F(With_Ball_Test, NothingProposedInPlayOnQueuesNothing) {
  agent_->chosen_with_ball = 1;
  agent_->decision();
  EXPECT_FALSE(body_queued());
  EXPECT_EQ(agent_->chosen_with_ball, 1);  // put back
  EXPECT_FLOAT_EQ(agent_->chosen_with_ball_value, -1);
}

// With nothing proposed at a set play the kicker looks for receivers: with
// the goal ahead (within 90 degrees) it turns round to face away from it,
// where the teammates of a set play mostly stand; otherwise it looks round
// by a random turn.
TEST_F(With_Ball_Test, NothingProposedInASetPlayLooksForReceivers) {
  agent_->inf.play_mode = PM_FREE_KICK_OUR;
  const float to_goal = direction_deg(me_->pos, TPoint(52.5f, 0));  // 0
  for (float off : {5.0f, -5.0f, 15.0f, 80.0f, -80.0f}) {
    SCOPED_TRACE(off);
    agent_->local_cycle += 1;
    me_->time = agent_->local_cycle;
    me_->body_theta = to_goal - off;
    agent_->decision();
    ASSERT_TRUE(body_queued());
    EXPECT_EQ(agent_->body_cmd.kind, BODY_TURN);
    EXPECT_NEAR(std::fabs(agent_->body_cmd.dir), 180 - std::fabs(off), 1e-3);
    EXPECT_LT(agent_->body_cmd.dir * off, 0);  // the short way round
    EXPECT_EQ(agent_->chosen_with_ball, 1);
  }

  // The goal 100 degrees off: a random turn in (-70, 70], drawn as
  // (random() mod 1000) / 1000 x (-140) + 70. The generator is seeded so that
  // the draws are known; a draw of 500 would be a turn of 0, which queues
  // nothing (below).
  const unsigned seed = 20;
  std::vector<long> draws;
  srandom(seed);
  for (int i = 0; i < 20; ++i) draws.push_back(random() % 1000);
  ASSERT_EQ(std::count(draws.begin(), draws.end(), 500L), 0);
  srandom(seed);
  bool varied = false;
  float first = 0;
  for (int i = 0; i < 20; ++i) {
    agent_->local_cycle += 1;
    me_->time = agent_->local_cycle;
    me_->body_theta = to_goal + 100;
    agent_->decision();
    ASSERT_TRUE(body_queued());
    ASSERT_EQ(agent_->body_cmd.kind, BODY_TURN);
    EXPECT_GT(agent_->body_cmd.dir, -70.0f);
    EXPECT_LE(agent_->body_cmd.dir, 70.0f);
    EXPECT_NEAR(agent_->body_cmd.dir, draws[i] / 1000.0f * -140.0f + 70.0f, 1e-3);
    if (i == 0) first = agent_->body_cmd.dir;
    if (agent_->body_cmd.dir != first) varied = true;
  }
  EXPECT_TRUE(varied);

  // A draw of 500: a turn by 0 is no command at all.
  unsigned zero_seed = 1;
  for (; zero_seed < 100000; ++zero_seed) {
    srandom(zero_seed);
    if (random() % 1000 == 500) break;
  }
  ASSERT_LT(zero_seed, 100000u);
  srandom(zero_seed);
  agent_->local_cycle += 1;
  me_->time = agent_->local_cycle;
  agent_->decision();
  EXPECT_FALSE(body_queued());
}

// A kick or pass proposal goes to the hard-kick skills: the kick queued is
// the one do_kick computes for the proposal's direction and speed. A kick
// set after a tackle in the same cycle is what counts.
TEST_F(With_Ball_Test, KickAndPassProposalsAreKicked) {
  float power = 0, dir = 0;
  assessor_[0].publish = true;
  assessor_[0].proposal.chance = 0.8f;
  assessor_[0].tackle(50);
  assessor_[0].kick(-20, 1.6f, KICK_STRAIGHT, TURN_CLOSEST);
  ASSERT_EQ(agent_->do_kick(-20, 1.6f, 1.0f, nullptr, &power, &dir, true), 3);
  agent_->decision();
  ASSERT_TRUE(body_queued());
  EXPECT_EQ(agent_->body_cmd.kind, BODY_KICK);
  EXPECT_FLOAT_EQ(agent_->body_cmd.power, power);
  EXPECT_FLOAT_EQ(agent_->body_cmd.dir, dir);

  // A pass to a point 10 m straight ahead of the ball that should arrive
  // at 0.5 m per cycle leaves at 0.5 + (1 - ball_decay) x 10.
  agent_->local_cycle += 1;
  me_->time = agent_->local_cycle;
  assessor_[0].pass(TPoint(10.6f, 0), 0.5f, KICK_STRAIGHT, TURN_CLOSEST);
  const float speed = 0.5f + (1 - agent_->ball_decay) * 10;
  ASSERT_EQ(agent_->do_kick(0, speed, 1.0f, nullptr, &power, &dir, true), 3);
  agent_->decision();
  ASSERT_TRUE(body_queued());
  EXPECT_EQ(agent_->body_cmd.kind, BODY_KICK);
  EXPECT_FLOAT_EQ(agent_->body_cmd.power, power);
  EXPECT_FLOAT_EQ(agent_->body_cmd.dir, dir);
}

TEST_F(With_Ball_Test, BallOfAnotherOwnerIsNotMine) {
  agent_->ball_owner = 9;
  propose(0, BALL_TACKLE, 0.8f);
  agent_->decision();
  EXPECT_EQ(assessor_[0].calls, 0);
  EXPECT_NE(std::string(agent_->body_cmd.text), "(tackle 40.0)");
}

// ---- without the ball

TEST_F(Decision_Test, UnknownBallScansOnlyWithANewSight) {
  world_->ball.pos_chance = 0;
  world_->ball.pos = TPoint(30, 30);
  agent_->inf.see.time_ = agent_->local_cycle;  // a sight this cycle
  agent_->decision();
  ASSERT_TRUE(body_queued());
  EXPECT_EQ(agent_->body_cmd.kind, BODY_TURN);
  EXPECT_NEAR(agent_->body_cmd.dir, 90 - agent_->overlap_on_field_scan, 1e-3);

  agent_->local_cycle += 1;
  agent_->inf.sense.view_width = 180;
  agent_->inf.see.time_ = agent_->local_cycle;
  agent_->decision();
  EXPECT_NEAR(agent_->body_cmd.dir, 175, 1e-3);

  agent_->local_cycle += 1;  // no sight
  agent_->decision();
  EXPECT_FALSE(body_queued());
}

TEST_F(Decision_Test, FastestPlayerGoesForTheBall) {
  set_me(7, TPoint(0, 0), 0);
  world_->ball.pos = TPoint(8, 0);
  world_->ball.vel = TPoint(0, 0);
  agent_->decision();
  ASSERT_TRUE(body_queued());
  EXPECT_EQ(agent_->body_cmd.kind, BODY_DASH);
  EXPECT_GT(agent_->body_cmd.power, 0);
}

TEST_F(Decision_Test, OthersTakeUpTheirFormationPosition) {
  // Teammate 9 stands at the ball; I am far from my formation position. A
  // defender with the ball up the field takes it as the receiving position.
  world_->ball.pos = TPoint(30, 20);
  put_teammate(9, TPoint(30.5f, 20));
  set_me(4, TPoint(-30, -20), 0);
  agent_->decision();
  ASSERT_TRUE(body_queued());
  const TPoint target = agent_->get_position();
  ASSERT_GT(std::hypot(target.x - me_->pos.x, target.y - me_->pos.y), 2.0f);
  EXPECT_EQ(agent_->body_cmd.kind, BODY_TURN);
  EXPECT_NEAR(agent_->body_cmd.dir, direction_deg(me_->pos, target), 0.5);

  // Facing it: dash.
  agent_->local_cycle += 1;
  me_->time = agent_->local_cycle;
  me_->body_theta = direction_deg(me_->pos, target);
  agent_->decision();
  ASSERT_TRUE(body_queued());
  EXPECT_EQ(agent_->body_cmd.kind, BODY_DASH);

  // At the position: face the ball instead.
  agent_->local_cycle += 1;
  set_me(4, target, 180);
  agent_->decision();
  const float to_ball = direction_deg(target, world_->ball.pos);
  ASSERT_TRUE(body_queued());
  EXPECT_EQ(agent_->body_cmd.kind, BODY_TURN);
  EXPECT_NEAR(get_normal_angle_deg(180 + agent_->body_cmd.dir - to_ball), 0, 1.0);
}

TEST_F(Decision_Test, ReceivingPositionRunModeAndBuffer) {
  // Teammate 9 holds the ball, so I only take up my position. I stand
  // about 2.5 m from it, turned 3 degrees off the direction to it: within
  // the buffer the walk stops and only turns to the target (3 m buffer);
  // outside it, it dashes straight on, its power capped by the run mode. An
  // attacker with the ball deep in our half and a defender with the ball up
  // the field keep the formation position as the receiving position; facing
  // across the pitch they are not pulled onto their body line. (Beyond the
  // offside line the target takes my y, so I stand behind it: the target is
  // pulled onto my body line, straight ahead.)
  struct Row {
    const char* name;
    int unum;
    TPoint ball;
    TPoint offset;          // my position minus the target
    bool beyond_offside;    // the offside line 1 m behind me
    bool dashes;
    float max_power;        // the run mode's cap
  };
  const Row rows[] = {
      {"far ball, target behind me: moderate walk, 3 m buffer", 10, TPoint(-45, -30), TPoint(0.2f, 2.45f), false,
       false, 0},
      {"far ball, target ahead: 0.2 m buffer", 10, TPoint(-45, -30), TPoint(-0.2f, 2.45f), false, true, 60},
      {"beyond the offside line: 0.2 m buffer", 10, TPoint(-45, -30), TPoint(2.5f, 0), true, true, 60},
      {"near ball: the gate's run mode, 1 m buffer", 4, TPoint(20, 20), TPoint(0.2f, 2.45f), false, true, 100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    agent_->local_cycle += 1;
    world_->ball.pos = row.ball;
    world_->ball.vel = TPoint(0, 0);
    put_teammate(9, row.ball + TPoint(0.3f, 0));
    world_->offside_line = 40;
    world_->predicted_offside_line = 40;
    set_me(row.unum, TPoint(-50, 30), 0);
    const TPoint target = agent_->get_position();
    const TPoint at = target + row.offset;
    if (row.beyond_offside) world_->offside_line = at.x - 1;
    set_me(row.unum, at, direction_deg(at, target) + 3);
    ASSERT_NEAR(agent_->get_position().x, target.x, 1e-3);
    ASSERT_NEAR(agent_->get_position().y, target.y, 1e-3);
    const float to_ball = std::hypot(row.ball.x - at.x, row.ball.y - at.y);
    ASSERT_EQ(to_ball > 30, row.ball.x < 0) << to_ball;
    agent_->decision();
    EXPECT_EQ(agent_->run_mode, RUN_FASTEST);  // stamina 4000
    ASSERT_TRUE(body_queued());
    if (row.dashes) {
      EXPECT_EQ(agent_->body_cmd.kind, BODY_DASH);
      EXPECT_FLOAT_EQ(agent_->body_cmd.power, row.max_power);
    } else {
      EXPECT_EQ(agent_->body_cmd.kind, BODY_TURN);
      EXPECT_NEAR(agent_->body_cmd.dir, -3, 0.1);
    }
  }
}

}  // namespace
