// Only the server speaks to an agent. The agent runs here, in this process,
// against the scripted server: its handshake, then its run loop driven as
// its signal handlers drive it (every datagram handled as it arrives, a
// clock tick every timer period, the world update and decision when due).
// Another process on the server's machine, the scripted server's stranger
// port, sends to the agent's socket: in play, and before the init reply.
// None of it may reach the agent's model, where it sends, or what it does.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "coach/clang_handler.h"
#include "frame/client.h"
#include "frame/core.h"
#include "frame/encrypt.h"
#include "frame/transfer.h"
#include "goalie/goalie.h"
#include "skills/clear.h"
#include "skills/est_pass.h"
#include "skills/shoot.h"
#include "support/core_fixture.h"
#include "support/script_server.h"
#include "support/world_setup.h"
#include "world/world.h"

namespace {

using script::Received;
using script::Script_Server;

const int kStepMs = 20;
const int kKickOff = 5;  // the server's step of the kick-off
const int kPlayOn = 8;   // and of play on
const int kStrangerFrom = 15;
const int kStrangerTo = 40;  // the stranger sends at every step from kStrangerFrom up to here
const int kLast = 45;

const std::set<std::string> kBodyCommands = {"dash", "turn", "kick", "tackle", "catch", "move"};

const char kAdvice[] = "(hear %t online_coach_left (advice (100 (true) (do our {2} (pos (pt -50 -30))))))";

// "%t" in text replaced by the game time.
std::string at_time(std::string text, int time) {
  for (size_t p = text.find("%t"); p != std::string::npos; p = text.find("%t", p)) text.replace(p, 2, std::to_string(time));
  return text;
}

// The agent's core set up as the entry point sets it up (the world model's
// ball constants, the say codec, the clearing planner, the with-ball
// assessors), configured for a server step of kStepMs, and the scripted
// server it plays against.
class Stranger_Fixture : public script::Core_Fixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(AGENT_SOURCE_DIR), 0);  // the formation files
    Core_Fixture::SetUp();
    reset_run_loop();
    c->simulator_step = kStepMs;
    c->timer_period = kStepMs / 5;
    std::snprintf(c->team_name, sizeof c->team_name, "Alpha");
    script::set_ball_constants(c);
    encrypt_ = std::make_unique<TMap_Encrypt>(c->map->teammates, c->map->opponents, &c->map->ball, c->team_name);
    clear_ = std::make_unique<TClear_Main>(*c);
    pass_ = std::make_unique<TEstimated_Pass>();
    shoot_ = std::make_unique<TShoot>();
    c->map_encrypt = encrypt_.get();
    c->clear_main = clear_.get();
    c->with_ball[0] = pass_.get();
    c->with_ball[1] = shoot_.get();
  }
  void TearDown() override {
    if (server) server->stop();
    reset_run_loop();
    Core_Fixture::TearDown();
  }

  // Starts the server; a client that never reads takes uniform number 1 of
  // our team first, so that the agent (client 1) plays a field post.
  void start(script::Options options) {
    options.step_ms = kStepMs;
    // The agent decides once a step from its third sense_body on: the server
    // waits for that decision before its next step, so that the agent acts
    // on every step's messages however late the machine runs it.
    options.wait_for_decision_from = 3;
    options.wait_for_decision_client = kAgent;
    options.kick_off_step = kKickOff;
    options.see_every = 1;
    server = std::make_unique<Script_Server>(options);
    server->at(kPlayOn, "(hear %t referee play_on)", kAgent);
    server->start();
    placeholder_ = std::make_unique<script::Init_Only_Client>(server->port(), "Alpha");
    ASSERT_TRUE(server->wait_until([&] { return server->client_count() == 1; }, 5000));
    std::snprintf(net->host, sizeof net->host, "127.0.0.1");
    net->port = server->port();
    sent_before_ = net->sent_count;
  }

  // The agent's run loop until the server has reached step `last` for it;
  // on_step runs once at each new step, right after the server sent that
  // step's messages. Each decision is told to the server, which waits for
  // it (see start()). A body command the agent decided on but withheld,
  // because its own clock said the server's cycle was over by then, is
  // noted in `withheld` (the server's step).
  void run_until(int last, const std::function<void(int)>& on_step = nullptr) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(c->timer_period);
    const auto deadline = Clock::now() + std::chrono::milliseconds(last * kStepMs * 5 + 5000);
    auto next_tick = Clock::now() + period;
    int seen = server->client_step(kAgent);
    for (int step = seen; step < last; step = server->client_step(kAgent)) {
      ASSERT_LT(Clock::now(), deadline) << "the server stopped at step " << step;
      if (step != seen) {
        seen = step;
        if (on_step) on_step(step);
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next_tick - Clock::now()).count();
      pollfd p{net->socket, POLLIN, 0};
      if (::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0) > 0) {
        // The agent reads each step's sense_body and see together, however
        // the threads run: the server sends a step's messages under its
        // lock, so asking for its step waits until they are sent, and what
        // loopback has not handed over yet is waited for.
        const int sent_step = server->client_step(kAgent);
        drain_datagrams(c);
        while (c->local_cycle < sent_step || c->parsed_inf.see.time_ < sent_step) {
          ASSERT_LT(Clock::now(), deadline) << "the agent never read the server's step " << sent_step;
          pollfd more{net->socket, POLLIN, 0};
          if (::poll(&more, 1, 10) > 0) drain_datagrams(c);
        }
      }
      if (Clock::now() >= next_tick) {
        next_tick += period;
        if (timer_tick(c)) {
          run_cycle(c);
          if (c->body_cmd.cycle == c->local_cycle && c->action_sent_cycle != c->local_cycle)
            withheld.insert(server->client_step(kAgent));
          server->decided(kAgent, net->sent_count - sent_before_);
        }
      }
    }
    // The server sent every message of its last step before it counted the
    // step: the agent reads them all, however late its thread ran.
    drain_datagrams(c);
  }

  // The agent's datagrams that reached the server, and those that reached
  // the stranger.
  std::vector<Received> to_server() const {
    std::vector<Received> out;
    for (const Received& r : server->received())
      if (r.client == kAgent && r.at_client_port) out.push_back(r);
    return out;
  }
  int to_stranger() const {
    int n = 0;
    for (const Received& r : server->received()) n += r.at_stranger;
    return n;
  }

  static constexpr int kAgent = 1;
  std::unique_ptr<Script_Server> server;
  std::set<int> withheld;

 private:
  std::unique_ptr<script::Init_Only_Client> placeholder_;
  long long sent_before_ = 0;  // what the connection had sent before the server started
  std::unique_ptr<TMap_Encrypt> encrypt_;
  std::unique_ptr<TClear_Main> clear_;
  std::unique_ptr<TEstimated_Pass> pass_;
  std::unique_ptr<TShoot> shoot_;
};

// What the stranger sends at every step of its stretch ("%t": the game time;
// the texts end with a NUL, as the server's do, unless raw).
struct Stranger_Case {
  const char* name;
  std::vector<std::string> datagrams;
};

void PrintTo(const Stranger_Case& s, std::ostream* os) { *os << s.name; }

const Stranger_Case kStrangerCases[] = {
    {"ok_say_flood", std::vector<std::string>(10, std::string("(ok say)") + '\0')},
    {"fullstate", {std::string("(fullstate 100)") + '\0'}},
    {"referee_time_over", {std::string("(hear %t referee time_over)") + '\0'}},
    {"referee_goal_l_1", {std::string("(hear %t referee goal_l_1)") + '\0'}},
    {"coach_advice", {std::string(kAdvice) + '\0'}},
    {"garbage", {std::string("\x01\xff(see ((b) nan"), std::string("((((((") + '\0', ""}},
};

class Stranger_In_Play : public Stranger_Fixture, public ::testing::WithParamInterface<Stranger_Case> {};

// In play on, with the server's see and sense_body at every step, the
// stranger's datagrams are dropped unread: the agent's commands go to the
// server at every step and none to the stranger, and its model keeps what
// the server told it.
TEST_P(Stranger_In_Play, ChangesNothingTheAgentBelievesOrDoes) {
  start(script::Options());
  c->init();
  const int server_port = server->client_port(kAgent);
  ASSERT_EQ(ntohs(net->server_addr.sin_port), server_port);

  run_until(kLast, [&](int step) {
    if (step < kStrangerFrom || step >= kStrangerTo) return;
    for (const std::string& d : GetParam().datagrams) server->send_stranger(kAgent, at_time(d, step - kKickOff));
  });

  EXPECT_EQ(to_stranger(), 0) << "the agent sent to the stranger";
  EXPECT_EQ(ntohs(net->server_addr.sin_port), server_port);
  // A body command at every step of play, but where the agent withheld it
  // as too late by its own clock; with the same sight at every step the
  // agent sends the same commands while the stranger speaks as before.
  std::map<int, int> body_at;
  std::set<std::string> before, during;
  for (const Received& r : to_server()) {
    const std::string text = r.text();
    const std::string word = text.substr(1, text.find_first_of(" )") - 1);
    body_at[r.step] += kBodyCommands.count(word) > 0;
    if (r.step >= kPlayOn + 2 && r.step < kStrangerFrom) before.insert(text);
    if (r.step >= kStrangerFrom) during.insert(text);
  }
  for (int step = kPlayOn + 2; step < kLast; ++step)
    EXPECT_TRUE(body_at[step] > 0 || withheld.count(step) > 0) << "no body command at step " << step;
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(during, before);

  EXPECT_FALSE(c->parsed_inf.fullstate);
  EXPECT_FALSE(c->inf.fullstate);
  EXPECT_EQ(c->parsed_inf.play_mode, PM_PLAY_ON);
  EXPECT_EQ(c->inf.play_mode, PM_PLAY_ON);
  EXPECT_FALSE(c->play_stopped);
  EXPECT_EQ(c->our_score, 0);
  EXPECT_TRUE(c->clang_handler.advices.empty());
}

INSTANTIATE_TEST_SUITE_P(Strangers, Stranger_In_Play, ::testing::ValuesIn(kStrangerCases),
                         [](const ::testing::TestParamInfo<Stranger_Case>& info) { return std::string(info.param.name); });

// A stranger's datagrams are no sign of the server's life: while the server
// is silent they leave the watchdog's count of silent ticks running.
TEST_F(Stranger_Fixture, StrangerDoesNotKeepTheWatchdogQuiet) {
  script::Options options;
  options.silent_after = 2;
  start(options);
  c->init();
  ASSERT_TRUE(server->wait_until([&] { return server->client_step(kAgent) >= 2; }, 5000));
  ::usleep(3 * kStepMs * 1000);
  drain_datagrams(c);
  c->silent_ticks = 50;
  for (int i = 0; i < 10; ++i) server->send_stranger(kAgent, std::string("(sense_body 3)") + '\0');
  ::usleep(3 * kStepMs * 1000);
  drain_datagrams(c);
  EXPECT_EQ(c->silent_ticks, 50);
  EXPECT_EQ(c->local_cycle, 2);
}

// Before the init reply only an init or error reply from the server's host
// counts: what a stranger there sends first is passed over, and the reply
// that follows sets side, number, play mode and the port the commands go to,
// for the goalie's handshake as for a field player's.
class Stranger_Before_Reply : public Stranger_Fixture, public ::testing::WithParamInterface<bool> {
 protected:
  std::unique_ptr<TCore> make_core() override {
    if (GetParam()) return std::make_unique<TGoalie_Core>();
    return std::make_unique<TCore>();
  }
};

TEST_P(Stranger_Before_Reply, ChangesNothing) {
  script::Options options;
  options.stranger_before_reply = {"(hear 0 referee play_on)", "(fullstate 0)", "(ok say)",
                                   Script_Server::sense_body(0), at_time(kAdvice, 0)};
  start(options);
  c->init();
  EXPECT_EQ(c->inf.side, 'l');
  EXPECT_EQ(c->inf.uniform, 2);
  EXPECT_EQ(c->map->me, &c->map->teammates[2]);
  EXPECT_EQ(c->inf.play_mode, PM_BEFORE_KICK_OFF);
  EXPECT_FALSE(c->inf.fullstate);
  EXPECT_EQ(c->local_cycle, 0);
  EXPECT_TRUE(c->clang_handler.advices.empty());
  EXPECT_EQ(ntohs(net->server_addr.sin_port), server->client_port(kAgent));

  // The clang request and the move home went to the server, and so does
  // everything after them; in play the stranger is still nobody.
  run_until(kPlayOn + 5);
  EXPECT_EQ(c->parsed_inf.play_mode, PM_PLAY_ON);
  EXPECT_EQ(to_stranger(), 0);
  std::vector<std::string> texts;
  for (const Received& r : to_server()) texts.push_back(r.text());
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "(clang (ver 7 8))");
}

INSTANTIATE_TEST_SUITE_P(Cores, Stranger_Before_Reply, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "goalie" : "field_player");
                         });

}  // namespace
