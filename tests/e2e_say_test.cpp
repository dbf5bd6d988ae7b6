// A field player in play against the scripted server tells its teammates
// what it knows: the say text of each cycle is ten characters of the say
// codec's alphabet that a teammate decodes into the ball where the agent
// sees it, or into the agent itself where it stands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frame/encrypt.h"
#include "support/agent_process.h"
#include "support/scene.h"
#include "support/script_server.h"

namespace {

TEST(E2E_Say, EveryCycleInPlayTheAgentSaysTenCharactersTeammatesDecode) {
  const int STEP_MS = 40;
  const int KICK_OFF = 20;
  const int PLAY_ON = 22;
  const int LAST = 100;

  script::Options options;
  options.step_ms = STEP_MS;
  options.kick_off_step = KICK_OFF;
  script::Script_Server server(options);
  const int AGENT = 1;
  // Standing at (-20, 5), facing the opponents' goal, the ball 3 m ahead,
  // standing still (its change data 0 0).
  const scene::Forward_View view(-20, 5);
  const std::string sight = "(see %t" + view.landmarks() + view.seen("(b)", -17, 5, "0 0") + view.right_line() + ")";
  for (int step = 1; step <= LAST; ++step) server.at(step, sight, AGENT);
  server.at(PLAY_ON, "(hear %t referee play_on)", AGENT);
  server.start();
  // Uniform number 1 is taken, so the agent plays number 2.
  script::Init_Only_Client placeholder(server.port(), "ZarvoVostrim200");
  ASSERT_TRUE(server.wait_until([&] { return server.client_count() == 1; }, 2000));

  script::Temp_Dir dir;
  dir.link("data", std::string(AGENT_SOURCE_DIR) + "/data");
  dir.write("agent.conf", "server 127.0.0.1\nport " + std::to_string(server.port()) + "\nsimulator_step " +
                              std::to_string(STEP_MS) + "\nenable_dance off\n");
  script::Agent_Process agent(std::string(AGENT_BIN_DIR) + "/field_agent", {}, dir.path());
  ASSERT_TRUE(server.wait_until(
      [&] { return server.client_count() > AGENT && server.client_step(AGENT) >= LAST; }, LAST * STEP_MS * 3 + 5000));
  server.stop();
  ASSERT_TRUE(agent.wait(10000).exited) << agent.err();
  ASSERT_EQ(server.client_unum(AGENT), 2);

  // The says with the server's step they arrived in (a held-up agent's
  // say may arrive in the step after its cycle's).
  std::vector<std::pair<int, std::string>> says;
  for (const script::Received& r : server.received())
    if (r.client == AGENT && r.text().rfind("(say ", 0) == 0) says.push_back({r.step, r.text()});

  int in_play = 0, balls = 0, selves = 0;
  for (const auto& [step, text] : says) {
    SCOPED_TRACE(text);
    // Nothing is said while the game clock stands at 0.
    EXPECT_GT(step, KICK_OFF);
    if (step <= PLAY_ON + 1) continue;
    ++in_play;
    ASSERT_EQ(text.size(), 18u);
    ASSERT_EQ(text.substr(0, 6), "(say \"");
    ASSERT_EQ(text.substr(16), "\")");
    const std::string code = text.substr(6, 10);
    EXPECT_EQ(code.find_first_not_of(encode_data), std::string::npos);
    Message_Info m;
    ASSERT_TRUE(decode(code.c_str(), &m));
    if (m.is_ball) {
      ++balls;
      EXPECT_LT(std::hypot(m.ball_pos.x + 17, m.ball_pos.y - 5), 1.0f);
    } else {
      ++selves;
      EXPECT_TRUE(m.teammate);
      EXPECT_EQ(m.uniform, 2);
      EXPECT_LT(std::hypot(m.pos.x + 20, m.pos.y - 5), 1.0f);
      // Its intercept point lies on the way to the ball.
      EXPECT_FALSE(m.has_another_player);
      EXPECT_LT(std::hypot(m.int_pos.x + 17, m.int_pos.y - 5), 3.0f);
    }
  }
  // A say in nearly every cycle of play: the ball every third cycle, else
  // the agent and where it meets the ball.
  EXPECT_GE(in_play, (LAST - PLAY_ON - 2) * 3 / 4);
  EXPECT_GT(balls, in_play / 5);
  EXPECT_GT(selves, in_play / 2);
}

}  // namespace
