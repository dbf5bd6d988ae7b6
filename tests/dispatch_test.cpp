// The dispatcher: what leaves the agent after the decision, in which order,
// and what it predicts from the sent body action.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/core.h"
#include "frame/encrypt.h"
#include "frame/transfer.h"
#include "frame/utils.h"
#include "support/udp_sink.h"
#include "support/world_setup.h"
#include "world/world.h"

namespace {

// A core whose decision is the test's script.
class Scripted_Core : public TCore {
 public:
  std::function<void(TCore&)> script;
  void decision() override {
    if (script) script(*this);
  }
};

using script::datagram;

class Dispatch_Test : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(AGENT_SOURCE_DIR), 0);  // the formation files
    connection_ = std::make_unique<TTransfer>();
    net = connection_.get();
    net->socket = socket(AF_INET, SOCK_DGRAM, 0);
    net->server_addr = sink_.address();
    agent_ = std::make_unique<Scripted_Core>();
    core = agent_.get();
    world_ = std::make_unique<TWorld_Model>();
    agent_->map = world_.get();
    script::set_in_play(agent_.get());
    agent_->enable_dance = false;
    agent_->local_cycle = 40;
    agent_->server_cycle = 200;
    me_ = script::play_as(agent_.get(), 7);
    me_->pos = TPoint(0, 0);
    me_->pos_chance = 1.0f;
    me_->vel_chance = 1.0f;
  }
  void TearDown() override {
    close(net->socket);
    core = nullptr;
    net = nullptr;
  }

  script::Udp_Sink sink_;
  std::unique_ptr<TTransfer> connection_;
  std::unique_ptr<Scripted_Core> agent_;
  std::unique_ptr<TWorld_Model> world_;
  TPlayer* me_ = nullptr;
};

TEST_F(Dispatch_Test, SendsEachQueuedKindOnceInTheFixedOrder) {
  agent_->script = [](TCore& c) {
    // Queued in a different order than they go out.
    c.point_to(3.0f, 10.0f);
    c.attention_to(9);
    std::snprintf(c.view_cmd.text, sizeof c.view_cmd.text, "(change_view narrow high)");
    c.view_cmd.cycle = c.local_cycle;
    c.turn_neck(30.0f, true);
    c.say("hello");
    c.dash(50.0f, true);
  };
  agent_->decide_and_send_actions();
  const std::vector<std::string> sent = sink_.drain();
  const std::vector<std::string> expected = {
      datagram("(dash 50.0)"),           datagram("(say \"hello\")"),
      datagram("(turn_neck 30.0)"),      datagram("(change_view narrow high)"),
      datagram("(attentionto our 9)"),   datagram("(pointto 3.0 10.0)")};
  EXPECT_EQ(sent, expected);
  // Every record is emptied and its sent copy kept.
  for (int cycle : {agent_->body_cmd.cycle, agent_->say_cmd.cycle, agent_->neck_cmd.cycle, agent_->view_cmd.cycle,
                    agent_->attention_cmd.cycle, agent_->point_cmd.cycle})
    EXPECT_EQ(cycle, -1);
  EXPECT_EQ(agent_->last_body_cmd.cycle, 40);
  EXPECT_STREQ(agent_->last_body_cmd.text, "(dash 50.0)");
  EXPECT_STREQ(agent_->last_say_cmd.text, "(say \"hello\")");
  EXPECT_STREQ(agent_->last_neck_cmd.text, "(turn_neck 30.0)");
  EXPECT_STREQ(agent_->last_view_cmd.text, "(change_view narrow high)");
  EXPECT_STREQ(agent_->last_attention_cmd.text, "(attentionto our 9)");
  EXPECT_STREQ(agent_->last_point_cmd.text, "(pointto 3.0 10.0)");
  EXPECT_EQ(agent_->action_sent_cycle, 40);
  EXPECT_EQ(agent_->dash_count, 1);
  EXPECT_EQ(agent_->say_count, 1);
  EXPECT_EQ(agent_->turn_neck_count, 1);

  // Nothing queued for the next cycle: nothing is sent.
  agent_->script = nullptr;
  agent_->local_cycle = 41;
  agent_->decide_and_send_actions();
  EXPECT_TRUE(sink_.drain().empty());
}

// The server carries out one body command a cycle and counts a move as one:
// a turn queued in the cycle of a move stays unsent (the server would refuse
// it), the next cycle's goes out.
TEST_F(Dispatch_Test, MoveIsTheCyclesBodyAction) {
  agent_->script = [](TCore& c) {
    EXPECT_EQ(c.move(-10, 5), 0);
    c.turn(30, true);
  };
  agent_->decide_and_send_actions();
  EXPECT_EQ(sink_.drain(), std::vector<std::string>{datagram("(move -10.00 5.00)")});
  EXPECT_EQ(agent_->action_sent_cycle, 40);

  agent_->script = [](TCore& c) { c.turn(30, true); };
  agent_->local_cycle = 41;
  agent_->decide_and_send_actions();
  EXPECT_EQ(sink_.drain(), std::vector<std::string>{datagram("(turn 30.0)")});
}

// A body command that would reach the server after the cycle opened by the
// last sense_body has ended stays unsent, a move included; the other kinds go.
TEST_F(Dispatch_Test, NoBodyCommandAfterTheServersCycleHasEnded) {
  agent_->simulator_step = 100;
  agent_->script = [](TCore& c) {
    EXPECT_EQ(c.move(-10, 5), -1);
    c.dash(50.0f, true);
    c.turn_neck(30.0f, true);
  };
  agent_->cycle_start_us = wall_clock_us() - 101000;
  EXPECT_TRUE(agent_->server_cycle_over());
  agent_->decide_and_send_actions();
  EXPECT_EQ(sink_.drain(), std::vector<std::string>{datagram("(turn_neck 30.0)")});
  EXPECT_NE(agent_->action_sent_cycle, 40);

  // Within the cycle (and before the first sense_body) they go out.
  for (long long arrival : {wall_clock_us() - 50000, 0LL}) {
    agent_->cycle_start_us = arrival;
    EXPECT_FALSE(agent_->server_cycle_over());
    agent_->script = [](TCore& c) { c.dash(50.0f, true); };
    ++agent_->local_cycle;
    agent_->decide_and_send_actions();
    EXPECT_EQ(sink_.drain(), std::vector<std::string>{datagram("(dash 50.0)")});
  }
}

TEST_F(Dispatch_Test, CommandsOfAnEarlierCycleStay) {
  agent_->script = [](TCore& c) {
    c.dash(50.0f, true);
    c.turn_neck(30.0f, true);
    c.local_cycle += 1;  // queued for the previous cycle
  };
  agent_->decide_and_send_actions();
  EXPECT_TRUE(sink_.drain().empty());
  EXPECT_EQ(agent_->body_cmd.cycle, 40);
  EXPECT_EQ(agent_->neck_cmd.cycle, 40);
}

TEST_F(Dispatch_Test, AtMostOneBodyActionPerLocalCycle) {
  me_->vel = TPoint(0.5f, 0);
  agent_->script = [](TCore& c) { c.dash(100.0f, true); };
  agent_->decide_and_send_actions();
  ASSERT_EQ(sink_.drain().size(), 1u);
  const TPoint after_first = world_->expected_vel;

  // A second run in the same local cycle: the new kick is not sent, and the
  // earlier expectation only decays once more.
  world_->ball.pos = TPoint(0.5f, 0);
  world_->ball.pos_chance = 1.0f;
  agent_->script = [](TCore& c) { c.kick(50.0f, 0.0f, true); };
  agent_->decide_and_send_actions();
  EXPECT_TRUE(sink_.drain().empty());
  EXPECT_EQ(agent_->body_cmd.cycle, 40);
  EXPECT_EQ(agent_->kick_count, 0);
  EXPECT_FLOAT_EQ(world_->expected_vel.x, after_first.x * agent_->player_decay);
  EXPECT_FLOAT_EQ(world_->expected_vel.y, after_first.y * agent_->player_decay);
}

TEST_F(Dispatch_Test, ExpectedVelocityFollowsTheSentBodyAction) {
  struct Row {
    const char* name;
    std::function<void(TCore&)> queue;
    TPoint vel;          // my velocity before
    float body;          // my body direction
    TPoint expected;     // expected_vel after the call
    float effort = 1.0f; // of the last sense_body
  };
  const float decay = 0.4f;
  const std::vector<Row> rows = {
      {"dash 100 from rest", [](TCore& c) { c.dash(100.0f, true); }, TPoint(0, 0), 0, TPoint(0.6f * decay, 0)},
      {"dash 50 heading down", [](TCore& c) { c.dash(50.0f, true); }, TPoint(0.1f, 0), 90,
       TPoint(0.1f * decay, 0.3f * decay)},
      {"dash 100 tired", [](TCore& c) { c.dash(100.0f, true); }, TPoint(0, 0), 0, TPoint(0.48f * decay, 0), 0.8f},
      {"backward dash", [](TCore& c) { c.dash(-50.0f, true); }, TPoint(0, 0), 0, TPoint(-0.3f * decay, 0)},
      {"tackle", [](TCore& c) { c.tackle(80.0f); }, TPoint(0.2f, -0.1f), 0, TPoint(0.2f * decay, -0.1f * decay)},
      {"turn", [](TCore& c) { c.turn(30.0f, true); }, TPoint(0.2f, 0), 0, TPoint(0.2f * decay, 0)},
      {"nothing sent", nullptr, TPoint(0.3f, 0), 0, TPoint(0.5f * decay, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    agent_->local_cycle += 1;
    agent_->inf.sense.effort = row.effort;
    me_->vel = row.vel;
    me_->body_theta = row.body;
    world_->expected_vel = TPoint(0.5f, 0);
    agent_->script = row.queue;
    const int dashes = agent_->dash_count;
    const int kicks = agent_->kick_count;
    const int turns = agent_->turn_count;
    agent_->decide_and_send_actions();
    EXPECT_NEAR(world_->expected_vel.x, row.expected.x, 1e-5);
    EXPECT_NEAR(world_->expected_vel.y, row.expected.y, 1e-5);
    EXPECT_EQ(agent_->kick_count, kicks);
    if (std::string(row.name) == "tackle") {
      EXPECT_EQ(agent_->dash_count, dashes);
    }
    EXPECT_EQ(agent_->turn_count, turns + (std::string(row.name) == "turn" ? 1 : 0));
  }
  sink_.drain();
}

TEST_F(Dispatch_Test, KickEffectGoesIntoTheRing) {
  me_->body_theta = 90;
  world_->ball.pos = TPoint(0, 0.385f);  // right ahead, at the distance of the full kick rate
  world_->ball.pos_chance = 1.0f;
  agent_->script = [](TCore& c) { c.kick(100.0f, 0.0f, true); };
  agent_->decide_and_send_actions();
  EXPECT_EQ(sink_.drain(), std::vector<std::string>{datagram("(kick 100.0 0.0)")});
  EXPECT_EQ(agent_->kick_count, 1);
  const TPoint effect = agent_->kick_effect(40);
  EXPECT_NEAR(effect.x, 0.0f, 1e-5);
  EXPECT_NEAR(effect.y, 2.7f, 1e-4);  // 0.027 x 100 along body + kick direction
  EXPECT_EQ(agent_->kick_effect_ring[40 % 50].cycle, 40);

  // The ball's position unknown: the rate is taken at 60 degrees off the body.
  agent_->local_cycle = 41;
  world_->ball.pos_chance = 0;
  agent_->decide_and_send_actions();
  sink_.drain();
  const float rate = world_->ball.get_kick_rate(0.385f, 60.0f);
  const TPoint unknown = agent_->kick_effect(41);
  EXPECT_NEAR(unknown.y, rate * 100.0f, 1e-4);
  EXPECT_LT(unknown.y, 2.7f);
  // Entries of other cycles read as no effect.
  EXPECT_EQ(agent_->kick_effect(39).x, 0.0f);
}

TEST_F(Dispatch_Test, MeAtSendIsTakenWhenABodyActionOrTurnNeckGoesOut) {
  me_->pos = TPoint(-10, 5);
  agent_->script = [](TCore& c) { c.turn_neck(20.0f, true); };
  agent_->decide_and_send_actions();
  sink_.drain();
  EXPECT_FLOAT_EQ(agent_->me_at_send.pos.x, -10);
  EXPECT_EQ(agent_->neck_cmd.sent_ms, agent_->clock_ms);
  me_->pos = TPoint(-9, 5);
  agent_->local_cycle += 1;
  agent_->script = [](TCore& c) { c.dash(60.0f, true); };
  agent_->decide_and_send_actions();
  sink_.drain();
  EXPECT_FLOAT_EQ(agent_->me_at_send.pos.x, -9);
}

TEST_F(Dispatch_Test, SayMessageOfThisCycleIsEncodedOverAQueuedSay) {
  Message_Info info;
  info.is_ball = false;
  info.teammate = true;
  info.uniform = 7;
  info.pos = TPoint(10.0f, -5.0f);
  info.pos_diff = 0;
  info.int_pos = TPoint(-20.0f, 3.0f);
  info.cycles = 4;
  info.block = true;
  agent_->say_message = info;
  agent_->say_message_cycle = 40;
  agent_->script = [](TCore& c) { c.say("synchrone"); };
  agent_->decide_and_send_actions();
  const std::vector<std::string> sent = sink_.drain();
  ASSERT_EQ(sent.size(), 1u);
  char code[11] = {};
  encode(code, info);
  EXPECT_EQ(sent[0], datagram(std::string("(say \"") + code + "\")"));
  Message_Info back;
  ASSERT_TRUE(decode(sent[0].substr(6, 10).c_str(), &back));
  EXPECT_EQ(back.uniform, 7);
  EXPECT_EQ(back.cycles, 4);
  EXPECT_TRUE(back.block);

  // A say message of an earlier cycle is not encoded: the decision's own say
  // goes out unchanged.
  agent_->local_cycle = 41;
  agent_->decide_and_send_actions();
  EXPECT_EQ(sink_.drain(), std::vector<std::string>{datagram("(say \"synchrone\")")});
}

}  // namespace
