// Only the server speaks to an agent, on the real simulation server: a team
// of six plays on against nobody while the server's trainer puts the ball
// somewhere else every ten cycles, and another process on the server's
// machine sends to the sockets of three of them (the goalie and two field
// players) from a port of its own: a flood of "(ok say)", and at every cycle
// one of a fullstate message, the referee's time_over and goal_l_1, a
// coach's advice and garbage. Nothing of the agents reaches that process,
// and the players it speaks to send a body command in nearly every cycle of
// play on, as their teammates do (the server's game log counts the body
// commands it carried out). Without AGENT_SIM_SERVER the test is skipped.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/agent_process.h"
#include "support/match_log.h"
#include "support/real_server.h"
#include "support/trainer.h"
#include "support/udp_sink.h"

namespace {

const std::string kBinDir = AGENT_BIN_DIR;
const std::string kSourceDir = AGENT_SOURCE_DIR;
const char kTeam[] = "Lone";
const int kPlayers = 6;
const std::set<int> kSpokenTo = {1, 3, 5};
const int kStepMs = real::kSimulatorStepMs;
const int kPlayCycles = 300;
const int kBallCycles = 10;

using Clock = std::chrono::steady_clock;

template <typename Done>
bool wait_until(double seconds, Done done) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The local port of the (one) IPv4 UDP socket of process pid, found through
// its open files and the kernel's table of UDP sockets; 0 when none.
int udp_port_of(pid_t pid) {
  std::set<std::string> inodes;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  if (DIR* dir = ::opendir(fds.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      char target[64] = {};
      if (::readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target - 1) <= 0) continue;
      std::string link = target;
      if (link.rfind("socket:[", 0) == 0) inodes.insert(link.substr(8, link.size() - 9));
    }
    ::closedir(dir);
  }
  std::ifstream table("/proc/net/udp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
    if (inodes.count(inode) && local.find(':') != std::string::npos)
      return static_cast<int>(std::stoul(local.substr(local.find(':') + 1), nullptr, 16));
  }
  return 0;
}

std::string connect_line(int unum) {
  return std::string("A new (v8) player (") + kTeam + " " + std::to_string(unum) + ") connected.";
}

TEST(Real_Stranger, PlayersHearTheirServerAloneAndPlayOnAsTheirTeammatesDo) {
  const std::string program = real::server_program();
  if (program.empty()) GTEST_SKIP() << real::kNoServerMessage;

  script::Temp_Dir dir;
  dir.link("data", kSourceDir + "/data");
  const int port = real::free_port_triple();
  ASSERT_NE(port, 0);
  dir.write("agent.conf", real::scene_agent_conf(kTeam, port));
  script::Agent_Process server(program, real::trainer_match_options(port, dir.path()), dir.path(), "server.");
  ASSERT_TRUE(real::wait_until_bound(port)) << server.out() << server.err();

  // One at a time, so that the uniform numbers follow the order.
  std::vector<std::unique_ptr<script::Agent_Process>> agents;
  std::vector<int> agent_port(kPlayers + 1, 0);
  for (int unum = 1; unum <= kPlayers; ++unum) {
    const std::string name = unum == 1 ? "goalie_agent" : "field_agent";
    agents.push_back(std::make_unique<script::Agent_Process>(kBinDir + "/" + name, std::vector<std::string>{},
                                                             dir.path(), "agent" + std::to_string(unum) + "."));
    ASSERT_TRUE(wait_until(15, [&] { return server.out().find(connect_line(unum)) != std::string::npos; }))
        << server.out();
    agent_port[unum] = udp_port_of(agents.back()->pid());
    ASSERT_NE(agent_port[unum], 0) << unum;
  }
  real::Trainer trainer(port + 1);
  ASSERT_EQ(trainer.command("(init (version 8))").rfind("(init ok", 0), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the players move home

  script::Udp_Sink stranger;
  std::atomic<bool> speaking{true};
  std::thread speaker([&] {
    const std::vector<std::string> each_cycle = {
        "(fullstate %t)",
        "(hear %t referee time_over)",
        "(hear %t referee goal_l_1)",
        "(hear %t online_coach_left (advice (100 (true) (do our {1 2 3 4 5 6} (pos (pt -50 -30))))))",
        "\x01\xff(see ((b) nan",
    };
    // "(ok say)" every 2 ms, and every 20 ms the next of the others.
    for (int tick = 0; speaking; ++tick) {
      const int time = tick / 10;
      for (int unum : kSpokenTo) {
        const sockaddr_in to = script::Udp_Sink::loopback(agent_port[unum]);
        stranger.send_to(to, script::datagram("(ok say)"));
        if (tick % 10 != 0) continue;
        std::string text = each_cycle[(tick / 10) % each_cycle.size()];
        for (size_t p = text.find("%t"); p != std::string::npos; p = text.find("%t", p))
          text.replace(p, 2, std::to_string(time));
        stranger.send_to(to, script::datagram(text));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  // The trainer puts the ball somewhere else every ten cycles, so that every
  // player has somewhere to go all the time.
  const float spots[][2] = {{-20, 15}, {15, -20}, {-10, -20}, {20, 15}};
  for (int i = 0; i < kPlayCycles / kBallCycles; ++i) {
    char move[64];
    std::snprintf(move, sizeof move, "(move (ball) %.0f %.0f 0 0 0)", spots[i % 4][0], spots[i % 4][1]);
    EXPECT_EQ(trainer.command(move), "(ok move)");
    EXPECT_EQ(trainer.command("(change_mode play_on)"), "(ok change_mode)");
    std::this_thread::sleep_for(std::chrono::milliseconds(kBallCycles * kStepMs));
  }
  speaking = false;
  speaker.join();
  trainer.command("(change_mode time_over)");
  ::kill(server.pid(), SIGINT);  // it writes its logs and ends
  server.wait(20000);
  for (auto& agent : agents) agent->wait(10000);

  const std::vector<std::string> heard = stranger.drain();
  EXPECT_TRUE(heard.empty()) << heard.size() << " datagrams of the agents reached the stranger, the first "
                             << heard.front();

  const real::Game_Log game = real::read_game_log(dir.path() + "/match.rcg");
  ASSERT_TRUE(game.read) << server.out();
  // Per player: cycles of play on, and those of them in which the server
  // carried out a body command of the player.
  std::vector<int> cycles(kPlayers + 1, 0), with_body(kPlayers + 1, 0);
  const auto body_count = [](const real::Shown_Player& p) {
    int n = 0;
    for (real::Counter k : {real::kKicks, real::kDashes, real::kTurns, real::kCatches, real::kMoves, real::kTackles})
      n += p.counters.size() > static_cast<size_t>(k) ? p.counters[k] : 0;
    return n;
  };
  for (size_t i = 1; i < game.shows.size(); ++i) {
    const real::Show& before = game.shows[i - 1];
    const real::Show& after = game.shows[i];
    if (after.time != before.time + 1 || game.play_mode_at(before.time) != "play_on" ||
        game.play_mode_at(after.time) != "play_on")
      continue;
    for (int unum = 1; unum <= kPlayers; ++unum) {
      const real::Shown_Player* a = before.find('l', unum);
      const real::Shown_Player* b = after.find('l', unum);
      if (a == nullptr || b == nullptr) continue;
      ++cycles[unum];
      with_body[unum] += body_count(*b) > body_count(*a);
    }
  }
  // Of the field players, those spoken to and the others.
  double shares[2] = {0, 0};
  int field_players[2] = {0, 0};
  for (int unum = 1; unum <= kPlayers; ++unum) {
    SCOPED_TRACE("player " + std::to_string(unum));
    const bool spoken_to = kSpokenTo.count(unum) > 0;
    ASSERT_GE(cycles[unum], kPlayCycles / 2);
    const double share = static_cast<double>(with_body[unum]) / cycles[unum];
    std::printf("player %d%s: a body command in %d of %d cycles of play on (%.1f%%)\n", unum,
                spoken_to ? " (spoken to)" : "", with_body[unum], cycles[unum], 100 * share);
    // The goalie has no peer here; standing on its line it needs no body
    // command in many cycles (it plans no backward dash, so it has no idle
    // dance), but a frozen one sends none at all (a few per cent when the
    // strangers were heard).
    if (unum == 1) {
      EXPECT_GE(share, 0.1);
      continue;
    }
    // With the ball somewhere else every ten cycles a player spends a cycle
    // now and then only looking for it.
    EXPECT_GE(share, 0.6);
    shares[spoken_to] += share;
    field_players[spoken_to] += 1;
  }
  EXPECT_GE(shares[1] / field_players[1], shares[0] / field_players[0] - 0.1)
      << "the field players spoken to send body commands in fewer cycles than the others";
}

}  // namespace
