// The online coach's advice through the scripted server: a field player that
// hears a position directive for itself goes to the advised place in the
// next cycles; hostile coach texts (names that refer to themselves, points
// that divide by zero, cut and malformed messages, directives that are not
// for it) change nothing and the agent plays on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/agent_process.h"
#include "support/scene.h"
#include "support/script_server.h"

namespace {

const int STEP_MS = 40;
const int KICK_OFF = 5;
const int PLAY_ON = 8;
const int ADVICE = 30;  // the step at which the coach speaks
const int LAST = 70;

// The agent stands at (-20, 5) with its head toward +x; the ball and a
// teammate nearer to it lie ahead, so the agent is not the one to go for it.
std::string sight() {
  const scene::Forward_View view(-20, 5);
  return "(see %t" + view.landmarks() + view.seen("(b)", 10, 5) +
         view.seen("(p \"ZarvoVostrim200\" 9)", 10.5, 5) + view.right_line() + ")";
}

// A turn toward the advised point (-20, -25), straight to the agent's left:
// a turn of about -90 degrees.
bool turns_to_the_left(const std::string& text) {
  if (text.rfind("(turn ", 0) != 0) return false;
  const double moment = std::atof(text.c_str() + 6);
  return moment < -60 && moment > -120;
}

struct Played {
  std::vector<script::Received> received;
  int agent = -1;
};

// Plays one short game in which the coach says each of the texts at step
// ADVICE (definitions first, then the advice) and returns what the agent sent.
Played play(const std::vector<std::string>& coach_texts) {
  script::Options options;
  options.step_ms = STEP_MS;
  options.kick_off_step = KICK_OFF;
  script::Script_Server server(options);
  const int AGENT = 1;
  const std::string seen = sight();
  for (int step = 1; step <= LAST; ++step) server.at(step, seen, AGENT);
  server.at(PLAY_ON, "(hear %t referee play_on)", AGENT);
  for (const std::string& text : coach_texts) server.at(ADVICE, text, AGENT);
  server.start();
  script::Init_Only_Client placeholder(server.port(), "ZarvoVostrim200");
  EXPECT_TRUE(server.wait_until([&] { return server.client_count() == 1; }, 2000));

  script::Temp_Dir dir;
  dir.link("data", std::string(AGENT_SOURCE_DIR) + "/data");
  dir.write("agent.conf", "server 127.0.0.1\nport " + std::to_string(server.port()) +
                              "\nsimulator_step " + std::to_string(STEP_MS) + "\nenable_dance off\n");
  script::Agent_Process agent(std::string(AGENT_BIN_DIR) + "/field_agent", {}, dir.path());
  EXPECT_TRUE(server.wait_until(
      [&] { return server.client_count() > AGENT && server.client_step(AGENT) >= LAST; }, LAST * STEP_MS * 3 + 5000));
  server.stop();
  const script::Exit exit = agent.wait(10000);
  EXPECT_TRUE(exit.exited) << agent.err();
  EXPECT_EQ(exit.status, 0) << agent.err();
  EXPECT_EQ(server.client_unum(AGENT), 2);
  Played run;
  run.agent = AGENT;
  for (const script::Received& r : server.received()) {
    if (r.client == AGENT) run.received.push_back(r);
  }
  return run;
}

// Steps (of arrival) at which the agent turned toward the advised point.
std::vector<int> left_turns(const Played& run) {
  std::vector<int> steps;
  for (const script::Received& r : run.received) {
    if (turns_to_the_left(r.text())) steps.push_back(r.step);
  }
  return steps;
}

// The distinct body commands that arrived in the steps first .. last.
std::set<std::string> body_commands(const Played& run, int first, int last) {
  std::set<std::string> out;
  for (const script::Received& r : run.received) {
    const std::string t = r.text();
    if (r.step >= first && r.step <= last && (t.rfind("(dash ", 0) == 0 || t.rfind("(turn ", 0) == 0)) out.insert(t);
  }
  return out;
}

int body_commands_after(const Played& run, int step) {
  int n = 0;
  for (const script::Received& r : run.received) {
    const std::string t = r.text();
    if (r.step > step && (t.rfind("(dash ", 0) == 0 || t.rfind("(turn ", 0) == 0)) ++n;
  }
  return n;
}

TEST(Coach_E2E, PositionAdviceMovesThePlayerInTheNextCycles) {
  const Played run = play({"(hear %t online_coach_left (advice (100 (true) (do our {2} (pos (pt -20 -25))))))"});
  const std::vector<int> turns = left_turns(run);
  ASSERT_FALSE(turns.empty());
  EXPECT_GT(turns.front(), ADVICE - 1);  // not before the advice ...
  EXPECT_LE(turns.front(), ADVICE + 3);  // ... and within a few cycles of it
  // Its sight still shows it looking along +x, so from then on it keeps
  // turning toward the advised point.
  EXPECT_EQ(body_commands(run, turns.front() + 1, LAST), std::set<std::string>{"(turn -90.0)"});
}

TEST(Coach_E2E, HostileCoachTextsChangeNothing) {
  const std::string pos = "(pos (pt -20 -25))";
  const std::vector<std::string> texts = {
      // Definitions that refer to themselves, directly or in a ring, and one
      // whose expansion doubles with every name.
      "(hear %t online_coach_left (define (definec \"L\" (and \"L\" (true))) (definer \"P\" \"Q\") "
      "(definer \"Q\" \"P\") (definer \"S\" (reg \"S\")) (defined \"D\" \"E\") (defined \"E\" \"D\") "
      "(definea \"A\" \"B\") (definea \"B\" \"A\")))",
      "(hear %t online_coach_left (define (definer \"G0\" (pt 50 50)) (definer \"G1\" (reg \"G0\" \"G0\")) "
      "(definer \"G2\" (reg \"G1\" \"G1\")) (definer \"G3\" (reg \"G2\" \"G2\")) (definer \"G4\" (reg \"G3\" \"G3\")) "
      "(definer \"G5\" (reg \"G4\" \"G4\")) (definer \"G6\" (reg \"G5\" \"G5\")) (definer \"G7\" (reg \"G6\" \"G6\")) "
      "(definer \"G8\" (reg \"G7\" \"G7\")) (definer \"G9\" (reg \"G8\" \"G8\")) (definer \"GA\" (reg \"G9\" \"G9\")) "
      "(definer \"GB\" (reg \"GA\" \"GA\")) (definer \"GC\" (reg \"GB\" \"GB\")) (definer \"GD\" (reg \"GC\" \"GC\")) "
      "(definer \"GE\" (reg \"GD\" \"GD\")) (definer \"GF\" (reg \"GE\" \"GE\")) (definer \"GG\" (reg \"GF\" \"GF\"))))",
      // Advice that applies to nobody or names no place.
      "(hear %t online_coach_left (advice (100 \"L\" (do our {2} " + pos + ")) "
      "(100 (true) (do our {2} (pos \"P\"))) (100 (true) (do our {2} (pos \"S\"))) "
      "(100 (true) \"D\") (100 (true) (do our {2} \"A\")) "
      "(100 (true) (do our {2} (pos ((pt 1 1) / (pt 0 0))))) "
      "(100 (true) (do our {2} (pos (pt opp 11)))) "
      "(100 (bpos \"GG\") (do our {2} " + pos + ")) "
      "(1 (true) (do our {2} " + pos + ")) "
      "(100 (true) (dont our {2} " + pos + ")) (100 (true) (do opp {2} " + pos + ")) "
      "(100 (ppos our {X} 0 11 (null)) (do our {X} " + pos + ")) "
      "(100 (true) (do our {3} " + pos + "))))",
      "(hear %t online_coach_left (rule (on all)))",
      // Malformed and cut messages.
      "(hear %t online_coach_left (advice (100 (true) (do our {12} " + pos + "))))",
      "(hear %t online_coach_left (advice (100 (true) (do our {2} (pos (pt -20 -25 (pt 1e999 0)))))))",
      "(hear %t online_coach_left (advice (100 (true) (do our {2} (pos (pt -20 -25)",
      "(hear %t online_coach_left ",
      "(hear %t online_coach_left",
      "(hear %t online_coach_right)",
      "(hear %t online_coach_left (unsupported_clang))",
      "(hear %t online_coach_left " + std::string(9000, '(') + ")",
  };
  const Played run = play(texts);
  EXPECT_TRUE(left_turns(run).empty());
  // It goes on as before the coach spoke.
  const std::set<std::string> before = body_commands(run, ADVICE - 10, ADVICE - 1);
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(body_commands(run, ADVICE + 1, LAST), before);
  // It plays on through the end: a body command in most cycles after the
  // coach spoke.
  EXPECT_GT(body_commands_after(run, ADVICE), (LAST - ADVICE) / 2);
}

}  // namespace
