// A field player in a scripted game against the scripted server: before
// kick-off, the kick-off, play on, a foul and our free kick, play on, their
// kick-in and play on again, with the ball shown a few metres in front of the
// agent throughout. Checks what the agent sends, cycle by cycle.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/agent_process.h"
#include "support/scene.h"
#include "support/script_server.h"

namespace {

// What the agent sees standing at (x, y) with its head toward +x, the ball
// at (bx, by); "%t" stands for the game time.
std::string see_from(double x, double y, double bx, double by) {
  const scene::Forward_View view(x, y);
  return "(see %t" + view.landmarks() + view.seen("(b)", bx, by) + view.right_line() + ")";
}

// The kind of a command text: its first word.
std::string kind_of(const std::string& text) {
  const size_t end = text.find_first_of(" )", 1);
  return text.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

bool is_body_action(const std::string& kind) {
  return kind == "dash" || kind == "turn" || kind == "kick" || kind == "tackle" || kind == "catch";
}

// Position of a queued kind in the dispatch order; -1 for the kinds sent at
// once (move, change_view) and the handshake's messages.
int dispatch_rank(const std::string& kind) {
  if (is_body_action(kind)) return 0;
  if (kind == "say") return 1;
  if (kind == "turn_neck") return 2;
  if (kind == "attentionto") return 4;
  if (kind == "pointto") return 5;
  return -1;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(E2E_Game, FieldPlayerSendsALegalOrderedSetOfCommandsEveryCycle) {
  const int STEP_MS = 40;
  const int KICK_OFF = 70;     // game time 0 until here: the reload at local cycle 50
  const int PLAY_ON = 73;
  const int FOUL = 130;        // their foul stops play ...
  const int FREE_KICK = 140;   // ... until our free kick
  const int PLAY_ON_2 = 165;
  const int KICK_IN = 185;     // their kick-in
  const int PLAY_ON_3 = 210;
  const int LAST = 240;

  script::Options options;
  options.step_ms = STEP_MS;
  options.kick_off_step = KICK_OFF;
  script::Script_Server server(options);
  const int AGENT = 1;
  // Standing at (-20, 5), facing the opponents' goal, the ball 3 m ahead.
  const std::string near_ball = see_from(-20, 5, -17, 5);
  for (int step = 1; step <= LAST; ++step) server.at(step, near_ball, AGENT);
  server.at(PLAY_ON, "(hear %t referee play_on)", AGENT);
  server.at(FOUL, "(hear %t referee foul_r)", AGENT);
  server.at(FREE_KICK, "(hear %t referee free_kick_l)", AGENT);
  server.at(PLAY_ON_2, "(hear %t referee play_on)", AGENT);
  server.at(KICK_IN, "(hear %t referee kick_in_r)", AGENT);
  server.at(PLAY_ON_3, "(hear %t referee play_on)", AGENT);
  server.start();
  // Uniform number 1 of our team is taken, so the agent plays number 2
  // (right_defense of the shipped formation).
  script::Init_Only_Client placeholder(server.port(), "ZarvoVostrim200");
  ASSERT_TRUE(server.wait_until([&] { return server.client_count() == 1; }, 2000));

  script::Temp_Dir dir;
  dir.link("data", std::string(AGENT_SOURCE_DIR) + "/data");
  dir.write("agent.conf", "server 127.0.0.1\nport " + std::to_string(server.port()) +
                              "\nsimulator_step " + std::to_string(STEP_MS) + "\nenable_dance off\n");
  script::Agent_Process agent(std::string(AGENT_BIN_DIR) + "/field_agent", {}, dir.path());
  ASSERT_TRUE(server.wait_until(
      [&] { return server.client_count() > AGENT && server.client_step(AGENT) >= LAST; }, LAST * STEP_MS * 3 + 5000));
  server.stop();
  const script::Exit exit = agent.wait(10000);
  ASSERT_TRUE(exit.exited) << agent.err();
  EXPECT_EQ(exit.status, 0);
  ASSERT_EQ(server.client_unum(AGENT), 2);

  // The configuration and formation are read at start-up and once more at
  // local cycle 50, while the game clock still stands at 0.
  const std::string out = agent.out();
  const size_t playing = out.find("playing...\n");
  ASSERT_NE(playing, std::string::npos) << out;
  const std::string after = out.substr(playing);
  EXPECT_EQ(count_of(after, "trying to open default configuration file. . .\n"), 1) << out;
  EXPECT_EQ(count_of(after, "file agent.conf opened :\n"), 1) << out;
  EXPECT_EQ(count_of(after, "loading post file...\n"), 1) << out;
  EXPECT_EQ(count_of(after, "loading formation file...\n"), 1) << out;

  // Group the agent's datagrams by its cycle. One dispatch sends its
  // datagrams within microseconds, and the agent's cycles lie a tick or more
  // apart, so a pause of 2 ms between two arrivals (as the kernel stamped
  // them) starts the next cycle. The server's step of arrival is not the
  // agent's cycle: when the agent is held up, one cycle's commands can arrive
  // in the step of the next.
  const long long kCycleGapUs = 2000;
  struct Cycle {
    int step;  // the server's step when its first datagram arrived
    std::vector<std::string> texts;
  };
  std::vector<Cycle> cycles;
  long long last_arrival = 0;
  for (const script::Received& r : server.received()) {
    if (r.client != AGENT) continue;
    EXPECT_TRUE(r.nul_terminated()) << r.text();
    if (r.text().rfind("(init", 0) == 0) continue;
    EXPECT_TRUE(r.at_client_port) << r.text();
    ASSERT_GT(r.arrival_us, 0) << "no arrival stamp";
    if (cycles.empty() || r.arrival_us - last_arrival >= kCycleGapUs) cycles.push_back({r.step, {}});
    cycles.back().texts.push_back(r.text());
    last_arrival = r.arrival_us;
  }

  int dashes_toward_ball = 0;
  for (const auto& [step, texts] : cycles) {
    SCOPED_TRACE(testing::Message() << "cycle from step " << step);
    std::map<std::string, int> seen;
    int body_actions = 0;
    int last_rank = -1;
    for (const std::string& text : texts) {
      const std::string kind = kind_of(text);
      EXPECT_EQ(++seen[kind], 1) << "second " << kind << ": " << text;
      // The server carries out one body command a cycle, a move included.
      if (is_body_action(kind) || kind == "move") ++body_actions;
      const int rank = dispatch_rank(kind);
      if (rank >= 0) {
        EXPECT_GE(rank, last_rank) << text;
        last_rank = rank;
      }
      // Play stops before the kick-off and after their foul.
      const bool stopped = step < KICK_OFF || (step > FOUL && step < FREE_KICK);
      if (stopped) {
        EXPECT_NE(kind, "dash") << text;
        EXPECT_NE(kind, "kick") << text;
      }
      float power = 0;
      if (step > PLAY_ON && step < FOUL && std::sscanf(text.c_str(), "(dash %f)", &power) == 1 && power > 0)
        ++dashes_toward_ball;
    }
    EXPECT_LE(body_actions, 1);
  }
  // Play on with the ball 3 m straight ahead: the agent runs to it.
  EXPECT_GT(dashes_toward_ball, (FOUL - PLAY_ON) / 2);
  // Before kick-off it only moves to its home position, at once.
  int moves = 0;
  for (const auto& [step, texts] : cycles)
    for (const std::string& text : texts) moves += step < KICK_OFF && kind_of(text) == "move";
  EXPECT_GT(moves, 0);
}

}  // namespace
