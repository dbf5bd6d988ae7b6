// The goalie program on the real simulation server, with the server's
// trainer (offline coach) rolling balls at it from in front of the goal and
// two teammates standing still beyond its penalty area (clients of the test
// that only connect). The server plays its own defaults apart from the
// clock, the goalie the shipped agent.conf: it catches the balls, holds each
// until 10 cycles before the referee would drop it (the server drops a held
// ball 100 cycles after the catch), moves out within its penalty area, and
// from 5 cycles later the field players' with-ball choice passes the ball to
// a teammate; a ball still held 2 cycles before the drop is cleared. The
// server's game and text logs tell whether the catches succeeded and when
// the ball was played. Without AGENT_SIM_SERVER the test is skipped.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/agent_process.h"
#include "support/match_log.h"
#include "support/real_client.h"
#include "support/real_server.h"
#include "support/trainer.h"

namespace {

const std::string kBinDir = AGENT_BIN_DIR;
const std::string kSourceDir = AGENT_SOURCE_DIR;
const char kTeam[] = "Keepers";
// Cycles between two rolled balls: a catch, the holding, the move, the pass
// and the drop that would come 100 cycles after the catch.
const int kShotCycles = 200;
// Where the trainer puts the two teammates: some 14 m ahead of either spot
// the goalie moves to after a catch, (-38, -15) and (-38, 15), out of the
// way of the rolled balls.
const float kTeammates[2][2] = {{-24, -18}, {-24, 18}};
const int kStepMs = real::kSimulatorStepMs;

bool in_own_penalty_area(float x, float y) { return x > -52.5f && x < -36.0f && std::fabs(y) < 20.16f; }

TEST(Real_Goalie, CatchesRolledBallsAndMovesOutInsideItsArea) {
  const std::string program = real::server_program();
  if (program.empty()) GTEST_SKIP() << real::kNoServerMessage;

  script::Temp_Dir dir;
  dir.link("data", kSourceDir + "/data");
  const int port = real::free_port_triple();
  ASSERT_NE(port, 0);
  dir.write("agent.conf", real::scene_agent_conf(kTeam, port));

  script::Agent_Process server(program, real::trainer_match_options(port, dir.path()), dir.path(), "server.");
  ASSERT_TRUE(real::wait_until_bound(port)) << server.out() << server.err();

  script::Agent_Process goalie(kBinDir + "/goalie_agent", {}, dir.path(), "goalie.");
  for (int i = 0; i < 100 && server.out().find(std::string("(") + kTeam + " 1) connected") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The teammates, numbers 2 and 3, send nothing after their init.
  std::unique_ptr<real::Client> teammates[2];
  for (auto& t : teammates) {
    t = std::make_unique<real::Client>(port);
    t->send(std::string("(init ") + kTeam + " (version 8))");
    ASSERT_EQ(t->next("(init ").rfind("(init l ", 0), 0u) << server.out();
  }
  real::Trainer trainer(port + 1);
  ASSERT_EQ(trainer.command("(init (version 8))").rfind("(init ok", 0), 0u);
  for (int i = 0; i < 2; ++i) {
    char move[96];
    std::snprintf(move, sizeof move, "(move (player %s %d) %.1f %.1f 0 0 0)", kTeam, i + 2, kTeammates[i][0],
                  kTeammates[i][1]);
    EXPECT_EQ(trainer.command(move), "(ok move)");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the goalie moves home and looks round

  // Balls rolled toward the goalie, (x, y, vx, vy) in our frame: slowing
  // down in front of it, a little to either side.
  const float shots[][4] = {{-30, 4, -1.3f, -0.25f}, {-32, -6, -1.2f, 0.35f}, {-29, 0, -1.35f, 0.05f},
                            {-31, 8, -1.2f, -0.45f}, {-30, -3, -1.3f, 0.15f}};
  for (const auto& s : shots) {
    // A drop ball first: nobody else touches the goalie's kick-out, and the
    // server would take its next catch for the free-kick taker's second
    // touch (a free kick fault); a drop ball starts afresh.
    EXPECT_EQ(trainer.command("(change_mode drop_ball)"), "(ok change_mode)");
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
  // Each catch is played on before the referee's drop: the first kick of
  // ours that the server carried out after the catch comes before the first
  // drop after it (the trainer's drop balls before the shots come later).
  std::vector<int> drops;
  for (const real::Text_Line& line : text.others)
    if (line.message == "(referee drop_ball)") drops.push_back(line.time);
  int kicked_out = 0;
  for (const real::Play_Mode& mode : game.play_modes) {
    if (mode.name != "free_kick_l") continue;
    int kick = -1;
    for (const real::Show& show : game.shows) {
      if (show.time < mode.time) continue;
      for (const real::Shown_Player& p : show.players)
        if (p.side == 'l' && (p.state & real::kStateKicked) && !(p.state & real::kStateKickFault)) kick = show.time;
      if (kick >= 0) break;
    }
    const auto drop = std::lower_bound(drops.begin(), drops.end(), mode.time);
    const bool before_drop = kick >= 0 && (drop == drops.end() || kick < *drop);
    kicked_out += before_drop;
    EXPECT_TRUE(before_drop) << "caught at " << mode.time << ", kicked at " << kick << ", dropped at "
                             << (drop == drops.end() ? -1 : *drop);
  }
  std::printf("catches %d (%d with the catch fault bit), %d free kicks after them, %d kicked out before a drop, "
              "%d moves, %d kicks, inside its area in %d of %d play-on cycles\n",
              catches, faults, caught, kicked_out, moves, kicks, inside, play);

  ASSERT_GT(shown, 0);
  EXPECT_EQ(goalie_bit, shown);
  EXPECT_GE(caught, 3) << "play modes:" << modes;
  EXPECT_LE(faults * 5, catches);
  EXPECT_GE(moves, caught - 1);  // the last one may fall after the end
  ASSERT_GT(play, 0);
  EXPECT_GT(inside * 2, play);
}

}  // namespace
