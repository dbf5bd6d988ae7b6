// Shooting on the real simulation server. Two small teams play, each a
// goalie and one field player. Turn by turn, the server's trainer puts one
// team's field player, facing the other team's goal, 8 to 14 m in front of
// it with the ball at its feet, sets that goal's goalie on its line, sends
// the other field player far away and lets play run for a little over a
// second. With the ball at its feet so near the goal the player shoots, at
// once or after carrying the ball a few metres closer: its shot evaluation
// rates the chance to score above the threshold, and the shoot assessor's
// proposal beats the pass assessor's dribble. The server's game and text
// logs tell which kicks were shots on goal. Both teams take turns, so the
// right team's mirrored frame is checked too. Without AGENT_SIM_SERVER the
// test is skipped.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/agent_process.h"
#include "support/match_log.h"
#include "support/real_server.h"
#include "support/trainer.h"

namespace {

const std::string kBinDir = AGENT_BIN_DIR;
const std::string kSourceDir = AGENT_SOURCE_DIR;
// The left team connects first.
const char* const kTeams[2] = {"ShootLeft", "ShootRight"};
constexpr char kSides[2] = {'l', 'r'};
const int kStepMs = real::kSimulatorStepMs;
// Cycles each turn lasts.
const int kTurnCycles = 60;
const float kPi = 3.14159265f;

// Where the shooter stands, in its own frame (the goal it attacks at
// x = 52.5): 8 to 14 m from the goal centre, in front of the goal and to
// either side of it.
const float kSpots[][2] = {{40, -6}, {42, 5}, {44, -9}, {39, 2}, {43, 10}, {41, -2}, {45, 4}, {40, 8}};

std::string connect_line(int team, int unum) {
  return std::string("A new (v8) player (") + kTeams[team] + " " + std::to_string(unum) + ") connected.";
}

// A trainer move of a player or the ball to a point given in the frame of
// the team on side, facing dir degrees in that frame.
std::string move(const std::string& what, char side, float x, float y, float dir) {
  const float sign = side == 'l' ? 1.0f : -1.0f;
  float global_dir = side == 'l' ? dir : dir + 180;
  if (global_dir > 180) global_dir -= 360;
  char text[128];
  std::snprintf(text, sizeof text, "(move %s %.2f %.2f %.1f 0 0)", what.c_str(), sign * x, sign * y, global_dir);
  return text;
}

struct Turn {
  int team;        // the shooter's
  int start = -1;  // the cycle the trainer put the ball down, from the text log
};

TEST(Real_Shoot, AFieldPlayerNearTheGoalWithTheBallShootsOnGoal) {
  const std::string program = real::server_program();
  if (program.empty()) GTEST_SKIP() << real::kNoServerMessage;

  script::Temp_Dir dir;
  dir.link("data", kSourceDir + "/data");
  const int port = real::free_port_triple();
  ASSERT_NE(port, 0);
  std::string conf[2];
  for (int t = 0; t < 2; ++t) {
    // The last line keeps the agent from reading agent.conf over these.
    conf[t] = dir.write(std::string(kTeams[t]) + ".conf",
                        real::scene_agent_conf(kTeams[t], port) + "vostrim_config_file\n");
  }

  std::vector<std::string> options = real::trainer_match_options(port, dir.path());
  script::Agent_Process server(program, options, dir.path(), "server.");
  ASSERT_TRUE(real::wait_until_bound(port)) << server.out() << server.err();

  // Per team the goalie first (number 1), then the field player (2).
  std::vector<std::unique_ptr<script::Agent_Process>> agents;
  for (int t = 0; t < 2; ++t) {
    for (const char* name : {"goalie_agent", "field_agent"}) {
      agents.push_back(std::make_unique<script::Agent_Process>(kBinDir + "/" + name,
                                                               std::vector<std::string>{"-file", conf[t]},
                                                               dir.path(), std::string(kTeams[t]) + "."));
      const int unum = name[0] == 'g' ? 1 : 2;
      for (int i = 0; i < 100 && server.out().find(connect_line(t, unum)) == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ASSERT_NE(server.out().find(connect_line(t, unum)), std::string::npos) << server.out();
    }
  }
  real::Trainer trainer(port + 1);
  ASSERT_EQ(trainer.command("(init (version 8))").rfind("(init ok", 0), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // everybody moves home

  std::vector<Turn> turns;
  for (size_t i = 0; i < 2 * std::size(kSpots); ++i) {
    const int shooter = i % 2;
    const int keeper = 1 - shooter;
    const char side = kSides[shooter];
    const float x = kSpots[i / 2][0], y = kSpots[i / 2][1];
    const float dir = std::atan2(-y, 52.5f - x) * 180 / kPi;  // toward the goal centre
    const std::string team = std::string("(player ") + kTeams[shooter] + " ";
    const std::string other = std::string("(player ") + kTeams[keeper] + " ";
    // Play on first: after a goal or before the kick-off the agents move
    // themselves home, and a move of theirs would follow the trainer's.
    // Then the ball, out of a goalie's hands, then the players, and play on
    // again once everything stands (a goalie's catch in between has given
    // its team a free kick).
    trainer.command("(change_mode play_on)");
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kStepMs));
    trainer.command(move("(ball)", side, x + 0.6f * std::cos(dir * kPi / 180), y + 0.6f * std::sin(dir * kPi / 180), 0));
    // The keeper on its line a little toward the shooter's side, the other
    // field player 60 m away in the shooter's own half.
    trainer.command(move(other + "1)", side, 50, y / 10, 180));
    trainer.command(move(other + "2)", side, -10, y > 0 ? -30 : 30, 0));
    trainer.command(move(team + "2)", side, x, y, dir));
    EXPECT_EQ(trainer.command("(change_mode play_on)"), "(ok change_mode)");
    turns.push_back({shooter});
    std::this_thread::sleep_for(std::chrono::milliseconds(kTurnCycles * kStepMs));
  }
  trainer.command("(change_mode time_over)");
  ::kill(server.pid(), SIGINT);  // it writes its logs and ends
  server.wait(20000);
  for (auto& agent : agents) agent->wait(10000);

  const real::Game_Log game = real::read_game_log(dir.path() + "/match.rcg");
  const real::Text_Log text = real::read_text_log(dir.path() + "/match.rcl");
  ASSERT_TRUE(game.read && text.read) << server.out();

  // Each turn begins where the trainer puts the ball at the shooter's feet.
  size_t next = 0;
  for (const real::Text_Line& line : text.others)
    if (next < turns.size() && line.message.find("Recv Coach: (move (ball)") != std::string::npos)
      turns[next++].start = line.time;
  ASSERT_EQ(next, turns.size());

  std::map<int, const real::Show*> show_at;
  for (const real::Show& show : game.shows) show_at[show.time] = &show;
  int with_shot[2] = {0, 0}, kicked[2] = {0, 0};
  for (size_t i = 0; i < turns.size(); ++i) {
    const Turn& turn = turns[i];
    const int end = i + 1 < turns.size() ? turns[i + 1].start : 1 << 30;
    const char side = kSides[turn.team];
    int kicks = 0, shots = 0;
    for (const real::Text_Line& line : text.commands) {
      if (line.time < turn.start || line.time >= end || line.team != kTeams[turn.team] || line.unum != 2) continue;
      // The trainer's commands take a cycle each: the shooter may kick
      // before the last of them, play on, arrives.
      if (real::command_name(line.message) != "kick") continue;
      ++kicks;
      auto after = show_at.find(line.time + 1);
      shots += after != show_at.end() && real::heads_into_goal(*after->second, side);
    }
    std::printf("%s from (%.0f, %.0f) at %d: %d kicks, %d shots on goal\n", kTeams[turn.team], kSpots[i / 2][0],
                kSpots[i / 2][1], turn.start, kicks, shots);
    kicked[turn.team] += kicks > 0;
    with_shot[turn.team] += shots > 0;
  }
  std::printf("score %d:%d\n", game.left_score, game.right_score);
  for (int t = 0; t < 2; ++t) {
    SCOPED_TRACE(kTeams[t]);
    // The shooter plays the ball in every turn and shoots on goal in it;
    // one turn each is left to a loaded machine (a trainer's command late
    // by a cycle or more).
    EXPECT_GE(kicked[t], static_cast<int>(std::size(kSpots)) - 1);
    EXPECT_GE(with_shot[t], kicked[t] - 1);
  }
}

}  // namespace
