// The run loop's timing rules, driven tick by tick with the agent clock and
// real server messages, without signals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/client.h"
#include "frame/core.h"
#include "frame/transfer.h"
#include "frame/utils.h"
#include "support/core_fixture.h"
#include "support/script_server.h"
#include "support/udp_sink.h"

namespace {

using script::Core_Fixture;
using script::Script_Server;

class Run_Loop_Test : public Core_Fixture {
 protected:
  void SetUp() override {
    Core_Fixture::SetUp();
    reset_run_loop();
    net->last_arrival_us = 0;  // no arrival times unless a test gives them
    c->inf.side = c->parsed_inf.side = 'l';
    c->inf.uniform = c->parsed_inf.uniform = 2;
  }

  void message(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    handle_datagram(c, buffer.data());
  }
  void sense(int time) { message(Script_Server::sense_body(time)); }
  void see(int time) { message(Script_Server::see(time)); }

  // Ticks until a decision is due; the clock time it came at, or -1 when
  // none came within max_ticks.
  int tick_until_decision(int max_ticks = 50) {
    for (int i = 0; i < max_ticks; ++i)
      if (timer_tick(c)) return c->clock_ms;
    return -1;
  }
};

TEST_F(Run_Loop_Test, DecisionsStartAfterTheThirdSenseBody) {
  sense(0);
  EXPECT_EQ(tick_until_decision(), -1);
  sense(0);
  EXPECT_EQ(tick_until_decision(), -1);
  int sensed_at = c->clock_ms;
  sense(0);
  EXPECT_EQ(num_senses, 3);
  // 80 ms after the sense_body, on the tick that reaches it, and only once.
  EXPECT_EQ(tick_until_decision(), sensed_at + 80);
  EXPECT_EQ(send_time, 0);
  EXPECT_EQ(tick_until_decision(), -1);
}

TEST_F(Run_Loop_Test, SenseBodyCountsTheCycles) {
  sense(0);
  sense(0);
  sense(1);
  EXPECT_EQ(c->local_cycle, 3);
  EXPECT_EQ(c->server_cycle, 1);
  EXPECT_EQ(c->parsed_inf.message_type, MSG_SENSE_BODY);
  // The snapshot is not yet at game time 1.
  EXPECT_TRUE(c->play_stopped);
  c->inf = c->parsed_inf;  // the world update takes the snapshot
  sense(2);
  EXPECT_FALSE(c->play_stopped);
  EXPECT_EQ(c->server_cycle, 2);
  EXPECT_EQ(c->local_cycle, 4);
}

TEST_F(Run_Loop_Test, OnlySightsScheduleNothing) {
  for (int i = 0; i < 5; ++i) {
    see(0);
    EXPECT_EQ(send_time, 0);
    EXPECT_EQ(c->parsed_inf.message_type, MSG_SEE);
  }
  EXPECT_EQ(tick_until_decision(), -1);
}

TEST_F(Run_Loop_Test, SightBringsThePendingDecisionForward) {
  for (int i = 0; i < 3; ++i) sense(0);
  // Decision of the third sense_body done.
  EXPECT_GE(tick_until_decision(), 0);
  ASSERT_TRUE(timer_tick(c) == false);
  int sensed_at = c->clock_ms;
  sense(0);
  EXPECT_EQ(send_time, sensed_at + 80);
  timer_tick(c);
  see(0);  // 20 ms after the sense_body
  EXPECT_EQ(send_time, c->clock_ms);
  EXPECT_EQ(tick_until_decision(), sensed_at + 40);

  // A sight while nothing is pending leaves nothing pending.
  see(0);
  EXPECT_EQ(send_time, 0);
  EXPECT_EQ(tick_until_decision(), -1);
}

// The decision is due 80 ms into the server's cycle: a sense_body that
// arrived 30 ms ago leaves 50 ms, one that arrived a whole cycle ago leaves
// nothing (the next tick).
TEST_F(Run_Loop_Test, TheDecisionIsDueEightyPerCentIntoTheServersCycle) {
  ASSERT_NE(net, nullptr);
  c->clock_ms = 1000;  // a send time of 0 would mean none
  for (auto [ago_ms, due_ms] : {std::pair{30, 50}, std::pair{0, 80}, std::pair{150, 0}}) {
    SCOPED_TRACE(ago_ms);
    c->cycle_start_us = 0;
    const long long before = wall_clock_us();
    net->last_arrival_us = before - 1000LL * ago_ms;
    const int sensed_at = c->clock_ms;
    sense(0);
    // Reading the message takes time too, which counts as gone.
    const int slack = static_cast<int>((wall_clock_us() - before) / 1000) + 1;
    EXPECT_LE(send_time, sensed_at + due_ms);
    EXPECT_GE(send_time, sensed_at + std::max(0, due_ms - slack));
    EXPECT_EQ(c->server_cycle_over(), ago_ms >= 100);
  }
}

// The estimate of the server's cycle start: the cycles come at a fixed
// period (100 ms here) and a sense_body may only arrive late.
TEST_F(Run_Loop_Test, CycleStartFollowsThePeriodNotALateSenseBody) {
  const long long ms = 1000;
  struct Row {
    long long start, arrival, expected;
  } rows[] = {
      {0, 5000 * ms, 5000 * ms},                   // the first sets it
      {5000 * ms, 5100 * ms, 5100 * ms},           // on time
      {5000 * ms, 5096 * ms, 5096 * ms},           // early: the server caught up
      {5000 * ms, 5116 * ms, 5102 * ms},           // 16 ms late: an eighth of it
      {5000 * ms, 5200 * ms, 5200 * ms},           // a gap of a whole cycle
      {5000 * ms, 0, 5000 * ms},                   // no arrival time known
  };
  for (const Row& r : rows) {
    c->cycle_start_us = r.start;
    c->note_sense_body_arrival(r.arrival);
    EXPECT_EQ(c->cycle_start_us, r.expected) << r.start << " " << r.arrival;
  }
}

TEST_F(Run_Loop_Test, LongerStepGivesLongerTickAndDelay) {
  c->simulator_step = 150;
  c->derive_values();
  EXPECT_EQ(c->timer_period, 30);
  for (int i = 0; i < 3; ++i) sense(0);
  EXPECT_EQ(send_time, 120);
  EXPECT_EQ(tick_until_decision(), 120);
}

TEST_F(Run_Loop_Test, WatchdogEndsASilentGameAfter101Ticks) {
  for (int i = 0; i < 100; ++i) timer_tick(c);
  EXPECT_TRUE(c->alive);
  // Any datagram feeds the watchdog, also one the parser does not know.
  message("(warning unknown_command)");
  EXPECT_EQ(c->silent_ticks, 0);
  EXPECT_EQ(c->parsed_inf.message_type, MSG_OTHER);
  for (int i = 0; i < 100; ++i) timer_tick(c);
  EXPECT_TRUE(c->alive);
  timer_tick(c);
  EXPECT_FALSE(c->alive);
  EXPECT_EQ(c->clock_ms, 201 * 20);
}

TEST_F(Run_Loop_Test, NarrowViewOnSightWhenTheNeckManagerAsks) {
  script::Udp_Sink sink;
  sink.connect_agent();
  ASSERT_GE(net->socket, 0);
  // Short waits where nothing may come.
  auto received = [&] { return sink.receive(100); };

  c->inf.sense.view_width = NORMAL;
  c->inf.sense.view_quality = HIGH;
  c->local_cycle = 5;
  c->inf.see.stamp = 5;
  see(0);  // not asked for
  EXPECT_EQ(received(), "");

  c->narrow_view_on_see = true;
  c->inf.see.stamp = 4;  // the snapshot's sight is older than this cycle
  see(0);
  EXPECT_EQ(received(), "");

  c->inf.see.stamp = 5;
  see(0);
  EXPECT_EQ(sink.receive(), script::datagram("(change_view narrow high)"));
  EXPECT_EQ(c->inf.sense.view_width, NARROW);
  see(0);  // already narrow
  EXPECT_EQ(received(), "");
}

// Side and number stay those of the handshake: an init message in the game,
// whole, cut short or garbled, is not read, and still counts as a datagram
// for the watchdog.
TEST_F(Run_Loop_Test, InitMessageInTheGameIsNotRead) {
  message("(hear 0 referee play_on)");
  for (const char* text : {"(init r 7 before_kick_off)", "(init r", "(init 2 1)", "(init (id 8)(player_decay 0.3))",
                           "(init l 9 kick_off_r)"}) {
    c->silent_ticks = 5;
    message(text);
    EXPECT_EQ(c->silent_ticks, 0) << text;
    EXPECT_EQ(c->parsed_inf.message_type, MSG_OTHER) << text;
    EXPECT_EQ(c->parsed_inf.side, 'l') << text;
    EXPECT_EQ(c->parsed_inf.uniform, 2) << text;
    EXPECT_EQ(c->parsed_inf.play_mode, PM_PLAY_ON) << text;
    EXPECT_FALSE(c->play_stopped) << text;
  }
}

// The due tick's work: the world update takes the snapshot of everything
// parsed before the tick, then the decision runs on it and its commands go
// out.
TEST_F(Run_Loop_Test, DueCycleUpdatesTheWorldThenDecidesAndSends) {
  script::Udp_Sink sink;
  sink.connect_agent();
  ASSERT_GE(net->socket, 0);
  c->map->me = &c->map->teammates[2];
  message("(init l 2 before_kick_off)");
  c->inf = c->parsed_inf;
  timer_tick(c);
  for (int i = 0; i < 3; ++i) sense(0);
  see(0);
  ASSERT_GE(tick_until_decision(), 0);
  EXPECT_NE(c->inf.message_type, MSG_SEE);

  run_cycle(c);
  // The snapshot holds the sight parsed last, stamped with this cycle.
  EXPECT_EQ(c->inf.message_type, MSG_SEE);
  EXPECT_EQ(c->inf.see.stamp, c->local_cycle);
  EXPECT_EQ(c->inf.uniform, 2);
  // The decision sent this cycle's commands (before kick-off at least the
  // move to the home position).
  EXPECT_NE(sink.receive(), "");
}

// Datagrams waiting on the socket are drained in one go, in order.
TEST_F(Run_Loop_Test, DrainHandlesEveryWaitingDatagram) {
  script::Options options;
  options.step_ms = 100000;  // no steps: only what the test sends
  Script_Server server(options);
  server.start();
  std::snprintf(net->host, sizeof net->host, "127.0.0.1");
  net->port = server.port();
  std::snprintf(c->team_name, sizeof c->team_name, "Alpha");
  c->init();
  // What arrived after the reply (the parameter messages, the clang answer).
  ASSERT_TRUE(server.wait_until([&] { return server.texts(0).size() >= 2; }, 2000));
  ::usleep(50000);
  drain_datagrams(c);
  int before = c->local_cycle;
  server.send_now(0, Script_Server::sense_body(0));
  server.send_now(0, Script_Server::see(0));
  server.send_now(0, Script_Server::sense_body(0));
  server.send_now(0, "(hear 0 referee kick_off_l)");
  ::usleep(100000);
  c->silent_ticks = 7;
  drain_datagrams(c);
  EXPECT_EQ(c->local_cycle, before + 2);
  EXPECT_EQ(c->silent_ticks, 0);
  EXPECT_EQ(c->parsed_inf.play_mode, PM_KICK_OFF_OUR);
  EXPECT_EQ(c->parsed_inf.message_type, MSG_HEAR);
  server.stop();
}

}  // namespace
