// The goalie program alone on the real simulation server, with the server's
// trainer (offline coach) rolling balls at it from in front of the goal:
// the goalie catches them, holds each for 100 cycles and moves out within
// its penalty area; from 105 cycles on the field players' with-ball choice
// plays the ball; alone on the pitch it has nobody to pass to (the count of
// its kicks is printed). The server's game and text logs tell whether
// the catches succeeded. Without AGENT_SIM_SERVER the test is skipped.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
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
const char kTeam[] = "Keepers";
// The server's catch reach; the agent does not read the server's
// parameters, so its configuration carries it.
const char kCatchReach[] = "catchable_area_l 1.2\n";
// Cycles between two rolled balls: a catch, the 100 cycles of holding, the
// move and the play after it.
const int kShotCycles = 200;
const int kStepMs = real::kSimulatorStepMs;

bool in_own_penalty_area(float x, float y) { return x > -52.5f && x < -36.0f && std::fabs(y) < 20.16f; }

TEST(Real_Goalie, CatchesRolledBallsAndMovesOutInsideItsArea) {
  const std::string program = real::server_program();
  if (program.empty()) GTEST_SKIP() << real::kNoServerMessage;

  script::Temp_Dir dir;
  dir.link("data", kSourceDir + "/data");
  const int port = real::free_port_triple();
  ASSERT_NE(port, 0);
  dir.write("agent.conf", real::fast_agent_conf() + kCatchReach + "enable_dance off\nteam_name " + kTeam +
                              "\nserver 127.0.0.1\nport " + std::to_string(port) + "\n");

  std::vector<std::string> options = real::trainer_match_options(port, dir.path());
  // The server's default drops a held ball after 100 cycles, the very cycle
  // the goalie moves out; give the hold its full length.
  options.push_back("server::drop_ball_time=200");
  script::Agent_Process server(program, options, dir.path(), "server.");
  ASSERT_TRUE(real::wait_until_bound(port)) << server.out() << server.err();

  script::Agent_Process goalie(kBinDir + "/goalie_agent", {}, dir.path(), "goalie.");
  real::Trainer trainer(port + 1);
  ASSERT_EQ(trainer.command("(init (version 8))").rfind("(init ok", 0), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the goalie connects and moves home

  // Balls rolled toward the goalie, (x, y, vx, vy) in our frame: slowing
  // down in front of it, a little to either side.
  const float shots[][4] = {{-30, 4, -1.3f, -0.25f}, {-32, -6, -1.2f, 0.35f}, {-29, 0, -1.35f, 0.05f},
                            {-31, 8, -1.2f, -0.45f}, {-30, -3, -1.3f, 0.15f}};
  for (const auto& s : shots) {
    EXPECT_EQ(trainer.command("(change_mode play_on)"), "(ok change_mode)");
    char move[96];
    std::snprintf(move, sizeof move, "(move (ball) %.2f %.2f 0 %.2f %.2f)", s[0], s[1], s[2], s[3]);
    EXPECT_EQ(trainer.command(move), "(ok move)");
    std::this_thread::sleep_for(std::chrono::milliseconds(kShotCycles * kStepMs));
  }
  trainer.command("(change_mode time_over)");
  ::kill(server.pid(), SIGINT);  // it writes its logs and ends
  server.wait(20000);
  goalie.wait(10000);

  const real::Game_Log game = real::read_game_log(dir.path() + "/match.rcg");
  const real::Text_Log text = real::read_text_log(dir.path() + "/match.rcl");
  ASSERT_TRUE(game.read && text.read) << server.out();

  int shown = 0, goalie_bit = 0, play = 0, inside = 0, catches = 0, faults = 0, last = 0;
  for (const real::Show& show : game.shows) {
    const real::Shown_Player* p = show.find('l', 1);
    if (p == nullptr) continue;
    ++shown;
    goalie_bit += (p->state & real::kStateGoalie) != 0;
    if (game.play_mode_at(show.time) == "play_on") {
      ++play;
      inside += in_own_penalty_area(p->x, p->y);
    }
    if (p->counters.size() > real::kCatches) {
      const int count = p->counters[real::kCatches];
      if (count > last) {
        catches += count - last;
        faults += (p->state & real::kStateCatchFault) != 0;
      }
      last = count;
    }
  }
  int caught = 0;
  std::string modes;
  for (const real::Play_Mode& mode : game.play_modes) {
    caught += mode.name == "free_kick_l";  // the server's mode after our goalie's catch
    modes += " " + std::to_string(mode.time) + " " + mode.name;
  }
  int moves = 0, kicks = 0;
  for (const real::Text_Line& line : text.commands) {
    if (line.team == kTeam && line.unum == 1 && real::command_name(line.message) == "kick") ++kicks;
    if (line.team != kTeam || line.time == 0 || real::command_name(line.message) != "move") continue;
    float x = 0, y = 0;
    ASSERT_EQ(std::sscanf(line.message.c_str(), "(move %f %f)", &x, &y), 2) << line.message;
    ++moves;
    EXPECT_TRUE(in_own_penalty_area(x, y)) << "at " << line.time << ": " << line.message;
  }
  std::printf("catches %d (%d with the catch fault bit), %d free kicks after them, %d moves, %d kicks, inside "
              "its area in %d of %d play-on cycles\n",
              catches, faults, caught, moves, kicks, inside, play);

  ASSERT_GT(shown, 0);
  EXPECT_EQ(goalie_bit, shown);
  EXPECT_GE(caught, 3) << "play modes:" << modes;
  EXPECT_LE(faults * 5, catches);
  EXPECT_GE(moves, caught - 1);  // the last one may fall after the end
  ASSERT_GT(play, 0);
  EXPECT_GT(inside * 2, play);
}

}  // namespace
