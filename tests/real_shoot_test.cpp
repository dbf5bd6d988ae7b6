// Shooting on the real simulation server. Two small teams play, each a
// goalie that never moves and one field player of ours. Turn by turn, the
// server's trainer puts the ball before one team's goal, that team's field
// player 5 m behind it facing the goal, sets the goal's goalie on its line,
// sends the other field player far away and lets play run for a little
// over a second. The ball lies where the shoot assessor rates a shot well
// above its threshold with the goalie on its line (9 to 12 m from the goal,
// off its centre), so the player goes to it and shoots, with a kick or,
// with the ball just out of its reach, a tackle. The server's game and text
// logs tell what the player did: a kick is a shot on goal when the kick as
// sent, without the server's kick noise, sends the ball fast between the
// posts; a tackle, when the ball after it heads there. Both teams take
// turns, so the right team's mirrored frame is checked too. Without
// AGENT_SIM_SERVER the test is skipped.
//
// Why the ball is not put at the player's feet: the trainer's move is a jump
// of some 60 m that no player makes in a game. Until its first sight at the
// new place the player decides where it stood before (a dash there runs it
// over a ball at its feet, a turn turns it away from the goal); the first
// sight there reads the jump as an error of its own position, which its
// ball model carries into the ball's velocity (some 2 m a cycle for a ball
// at rest); and its view toward the goal dates from the old place. Played
// at once, the ball was kicked on those beliefs in about one turn of
// sixteen. From 5 m off, the player has seen the scene a few times before
// the ball is in its reach. A goalie of ours came out on those cycles and
// took the loose ball first now and then: a goalie that stays on its line
// keeps the scene the one the shot is rated for.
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

#include "frame/config.h"
#include "frame/transfer.h"
#include "support/agent_process.h"
#include "support/kick_physics.h"
#include "support/match_log.h"
#include "support/real_client.h"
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

// Where the ball lies, in the shooter's own frame (the goal it attacks at
// x = 52.5): 9 to 12 m from the goal centre, to either side of it. With the
// goalie on its line the shoot assessor rates the shot there, and a metre
// around, at 0.53 or more, most at 0.8; its threshold is 0.485. Straight
// before the goal the goalie covers too much.
const float kSpots[][2] = {{44, -6}, {44, 8}, {43, -7}, {44, 6}, {44, -8}, {43, 6}, {44, -4}, {43, 5}};
// The least speed a kick gives the ball for a shot: the shoot assessor's
// shots leave the foot at 1.7 to 2.5 m a cycle; a dribble that taps the ball
// toward the goal from a metre or two before it, at 0.6 or less.
const float kShotSpeed = 1.0f;
// How far behind the ball the shooter starts.
const float kRunUp = 5;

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

// The server's kick model with the parameters the match plays: the current
// server's defaults, which the shipped agent.conf holds.
physics::Params server_kick_params() {
  // The configuration reader writes the server's address into the
  // process-wide connection, which must exist.
  if (net == nullptr) net = new TTransfer;
  TConfig config;
  bool vostrim = false;
  FILE* file = std::fopen(AGENT_SOURCE_DIR "/agent.conf", "r");
  EXPECT_NE(file, nullptr);
  if (file != nullptr) {
    config.read_config_file(file, &vostrim);
    std::fclose(file);
  }
  config.compute_derived_values();
  return physics::Params::from(config);
}

// The ball in the show after a kick of the shooter as it was sent, without
// the server's kick noise, from the show of the cycle it was sent in
// (positions in the left team's frame, as the show's). False when the ball
// was out of the shooter's reach there.
bool kick_as_sent(const physics::Params& params, const real::Show& before, char side, const std::string& command,
                  real::Show* after) {
  float power = 0, dir = 0;
  const real::Shown_Player* shooter = before.find(side, 2);
  if (shooter == nullptr || !physics::parse_kick(command.c_str(), &power, &dir)) return false;
  physics::Ball ball{TPoint(before.ball_x, before.ball_y), TPoint(before.ball_vx, before.ball_vy)};
  if (!physics::kick(params, {TPoint(shooter->x, shooter->y), TPoint(shooter->vx, shooter->vy), shooter->body}, ball,
                     power, dir))
    return false;
  physics::step(params, ball);
  after->ball_x = ball.pos.x;
  after->ball_y = ball.pos.y;
  after->ball_vx = ball.vel.x;
  after->ball_vy = ball.vel.y;
  return true;
}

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

  // Per team a goalie that never moves (number 1), then the field player
  // (2). The goalie stands where the trainer puts it, on its line: the shot
  // is rated against it there, and no goalie of ours comes out to take the
  // ball off the shooter while it goes to it.
  std::vector<std::unique_ptr<real::Client>> goalies;
  std::vector<std::unique_ptr<script::Agent_Process>> agents;
  for (int t = 0; t < 2; ++t) {
    goalies.push_back(std::make_unique<real::Client>(port));
    goalies.back()->send(std::string("(init ") + kTeams[t] + " (version 8) (goalie))");
    ASSERT_EQ(goalies.back()->next("(init ").rfind(std::string("(init ") + kSides[t] + " 1 ", 0), 0u) << server.out();
    agents.push_back(std::make_unique<script::Agent_Process>(kBinDir + "/field_agent",
                                                             std::vector<std::string>{"-file", conf[t]}, dir.path(),
                                                             std::string(kTeams[t]) + "."));
    for (int i = 0; i < 100 && server.out().find(connect_line(t, 2)) == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(server.out().find(connect_line(t, 2)), std::string::npos) << server.out();
  }
  real::Trainer trainer(port + 1);
  ASSERT_EQ(trainer.command("(init (version 8))").rfind("(init ok", 0), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // everybody moves home

  std::vector<Turn> turns;
  for (size_t i = 0; i < 2 * std::size(kSpots); ++i) {
    const int shooter = i % 2;
    const int keeper = 1 - shooter;
    const char side = kSides[shooter];
    const float bx = kSpots[i / 2][0], by = kSpots[i / 2][1];
    const float dir = std::atan2(-by, 52.5f - bx) * 180 / kPi;  // toward the goal centre
    const float x = bx - kRunUp * std::cos(dir * kPi / 180), y = by - kRunUp * std::sin(dir * kPi / 180);
    const std::string team = std::string("(player ") + kTeams[shooter] + " ";
    const std::string other = std::string("(player ") + kTeams[keeper] + " ";
    // Play on first: after a goal or before the kick-off the agents move
    // themselves home, and a move of theirs would follow the trainer's.
    // Then the ball, out of a goalie's hands, then the players, and play on
    // again once everything stands (a goalie's catch in between has given
    // its team a free kick).
    trainer.command("(change_mode play_on)");
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kStepMs));
    trainer.command(move("(ball)", side, bx, by, 0));
    // The keeper on its line a little toward the shooter's side, the other
    // field player 60 m away in the shooter's own half.
    trainer.command(move(other + "1)", side, 50, by / 10, 180));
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

  const physics::Params params = server_kick_params();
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
      const std::string command = real::command_name(line.message);
      if (command == "kick") {
        ++kicks;
        auto before = show_at.find(line.time);
        real::Show after;
        shots += before != show_at.end() && kick_as_sent(params, *before->second, side, line.message, &after) &&
                 real::heads_into_goal(after, side) &&
                 std::hypot(after.ball_vx, after.ball_vy) >= kShotSpeed * params.ball_decay;
      } else if (command == "tackle") {
        // A tackle's outcome is a chance: it counts by where it sent the ball.
        auto after = show_at.find(line.time + 1);
        const real::Shown_Player* tackler = after != show_at.end() ? after->second->find(side, 2) : nullptr;
        if (tackler == nullptr || !(tackler->state & real::kStateTackle) || (tackler->state & real::kStateTackleFault))
          continue;
        ++kicks;
        shots += real::heads_into_goal(*after->second, side);
      }
    }
    std::printf("%s from (%.0f, %.0f) at %d: %d kicks or tackles, %d shots on goal\n", kTeams[turn.team], kSpots[i / 2][0],
                kSpots[i / 2][1], turn.start, kicks, shots);
    kicked[turn.team] += kicks > 0;
    with_shot[turn.team] += shots > 0;
  }
  std::printf("score %d:%d\n", game.left_score, game.right_score);
  for (int t = 0; t < 2; ++t) {
    SCOPED_TRACE(kTeams[t]);
    // The shooter plays the ball in every turn and shoots on goal in it.
    EXPECT_EQ(kicked[t], static_cast<int>(std::size(kSpots)));
    EXPECT_EQ(with_shot[t], kicked[t]);
  }
}

}  // namespace
