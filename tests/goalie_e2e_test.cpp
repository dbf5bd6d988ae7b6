// The goalie program against the scripted server: its handshake, and a
// scripted game in which it stands at (-44, 0) with the ball 1.7 m in front
// of it rolling away: no catch before play on, catches in play on no closer
// than the catch ban allows, and once the referee reports the catch, the
// move out exactly 100 cycles after the last catch command.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/agent_process.h"
#include "support/scene.h"
#include "support/script_server.h"

namespace {

const int STEP_MS = 50;

// What the goalie sees standing at (x, y) with its head toward +x, the
// ball at (bx, by) moving straight away from it at speed (the change data
// of a ball straight ahead).
std::string see_from(double x, double y, double bx, double by, double speed) {
  const scene::Forward_View view(x, y);
  char change[32];
  std::snprintf(change, sizeof change, "%.1f 0", speed);
  return "(see %t" + view.landmarks() + view.seen("(b)", bx, by, change) + view.right_line() + ")";
}

struct Goalie_Run {
  explicit Goalie_Run(script::Script_Server& server, int last_step) {
    dir.link("data", std::string(AGENT_SOURCE_DIR) + "/data");
    dir.write("agent.conf", "server 127.0.0.1\nport " + std::to_string(server.port()) + "\nsimulator_step " +
                                std::to_string(STEP_MS) + "\nenable_dance off\nteam_name Alpha\n");
    script::Agent_Process agent(std::string(AGENT_BIN_DIR) + "/goalie_agent", {}, dir.path());
    reached = server.wait_until([&] { return server.client_count() > 0 && server.client_step(0) >= last_step; },
                                last_step * STEP_MS * 3 + 5000);
    server.stop();
    exit = agent.wait(10000);
    err = agent.err();
  }
  script::Temp_Dir dir;
  bool reached = false;
  script::Exit exit;
  std::string err;
};

TEST(Goalie_E2E, HandshakeRegistersAsGoalieThenNarrowViewThenHome) {
  script::Options options;
  options.silent_after = 5;
  script::Script_Server server(options);
  server.start();
  Goalie_Run run(server, 5);
  ASSERT_TRUE(run.exit.exited) << run.err;
  const std::vector<std::string> texts = server.texts(0);
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0], "(init Alpha (version 8.05) (goalie))");
  EXPECT_EQ(texts[1], "(clang (ver 7 8))");
  EXPECT_EQ(texts[2], "(change_view narrow high)");
  EXPECT_EQ(texts[3], "(move -44.00 0.00)");
}

TEST(Goalie_E2E, CatchesInPlayOnOnlyAfterTheBanAndMovesOutOneHundredCyclesAfterTheCatch) {
  const int KICK_OFF = 5;
  const int PLAY_ON = 15;
  const int CAUGHT = 32;  // the referee reports our goalie's catch
  const int LAST = CAUGHT + 120;

  script::Options options;
  options.step_ms = STEP_MS;
  options.kick_off_step = KICK_OFF;
  script::Script_Server server(options);
  const std::string sight = see_from(-44, 0, -42.3, 0, 0.3);
  for (int step = 1; step <= LAST; ++step) server.at(step, sight);
  server.at(PLAY_ON, "(hear %t referee play_on)");
  server.at(CAUGHT, "(hear %t referee goalie_catch_ball_l)");
  server.at(CAUGHT, "(hear %t referee free_kick_l)");
  server.start();
  Goalie_Run run(server, LAST);
  ASSERT_TRUE(run.reached);
  ASSERT_TRUE(run.exit.exited) << run.err;

  std::vector<int> catches;
  std::vector<int> moves;
  std::string move_text;
  for (const script::Received& r : server.received()) {
    const std::string text = r.text();
    if (text.rfind("(catch ", 0) == 0) catches.push_back(r.step);
    if (text.rfind("(move ", 0) == 0 && r.step > KICK_OFF) {
      moves.push_back(r.step);
      move_text = text;
    }
  }
  ASSERT_FALSE(catches.empty());
  // Nothing before play on; the first catch in the cycle play on begins.
  EXPECT_GE(catches.front(), PLAY_ON);
  EXPECT_LE(catches.front(), PLAY_ON + 1);
  // While the ball stays catchable, one catch every catch_ban_cycle (5).
  EXPECT_GE(catches.size(), 3u);
  // (The server's step of arrival may trail the agent's cycle by one when
  // the agent is held up.)
  for (size_t i = 1; i < catches.size(); ++i) {
    EXPECT_GE(catches[i] - catches[i - 1], 5) << i;
    EXPECT_LE(catches[i] - catches[i - 1], 6) << i;
  }
  // None once the referee has reported the catch.
  EXPECT_LE(catches.back(), CAUGHT);
  // The move out, to the side opposite to y = 0, 100 cycles after the last
  // catch command (exact in the agent's cycles; a step either way here).
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_GE(moves[0], catches.back() + 99);
  EXPECT_LE(moves[0], catches.back() + 101);
  EXPECT_EQ(move_text, "(move -38.00 -15.00)");
}

}  // namespace
