// A real match on the real simulation server: two instances of our team,
// each started with start_team.sh under a name of its own, play two fast
// halves; the left team kicks off the first, the right team the second. The
// left team is given the server at 127.0.0.1, the right one at 127.0.0.2,
// where the server, listening on every address, is reached too; it answers
// both from 127.0.0.1. The server named by AGENT_SIM_SERVER plays the match
// once for the whole suite; each test then checks one property from the
// server's console and its game and text logs. Without AGENT_SIM_SERVER
// every test is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "frame/encrypt.h"
#include "support/agent_process.h"
#include "support/match_log.h"
#include "support/real_server.h"

namespace {

using script::Agent_Process;
using script::Exit;
using script::Temp_Dir;

const std::string kBinDir = AGENT_BIN_DIR;
const std::string kSourceDir = AGENT_SOURCE_DIR;

// The left team connects first.
const char* const kTeams[2] = {"RealLeft", "Real-Right_2"};
constexpr char kSides[2] = {'l', 'r'};
// The server's address each team is given.
const char* const kHosts[2] = {"127.0.0.1", "127.0.0.2"};
constexpr int kHalves = 2;
constexpr int kHalfCycles = 300;
// How long the agents may take to leave after the server has ended.
constexpr double kLeaveSeconds = 5.0;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Everything a played match leaves for the checks.
struct Match {
  bool played = false;
  std::string failure;  // why it could not be played
  std::string console;  // the server's
  real::Game_Log game;
  real::Text_Log text;
  Exit team_exit[2];
  double team_leave_seconds[2] = {0, 0};  // from the server's end to the script's
  std::string team_output[2];

  // Our commands as the text log has them.
  std::vector<real::Text_Line> our_commands() const {
    std::vector<real::Text_Line> out;
    for (const real::Text_Line& line : text.commands)
      if (line.team == kTeams[0] || line.team == kTeams[1]) out.push_back(line);
    return out;
  }
};

// Waits until done() holds or seconds pass; false on the time-out.
template <typename Done>
bool wait_until(double seconds, Done done) {
  const Clock::time_point start = Clock::now();
  while (!done()) {
    if (seconds_since(start) > seconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string connect_line(int team, int unum) {
  return std::string("A new (v8) player (") + kTeams[team] + " " + std::to_string(unum) + ") connected.";
}

void play(Match* m) {
  const std::string program = real::server_program();
  Temp_Dir dir;
  dir.link("data", kSourceDir + "/data");
  dir.write("agent.conf", real::fast_agent_conf(real::kFullMatchStepMs));
  const int port = real::free_port_triple();
  if (port == 0) {
    m->failure = "no three free UDP ports";
    return;
  }

  Agent_Process server(program, real::match_options(port, kHalfCycles, dir.path(), kHalves, real::kFullMatchStepMs), dir.path(), "server.");
  // The server is up once its player port is taken.
  bool up = wait_until(15, [&] { return server.ended() || !real::udp_port_free(port); });
  if (!up || server.ended()) {
    m->failure = "the server " + program + " did not start: " + server.out() + server.err();
    return;
  }

  std::unique_ptr<Agent_Process> teams[2];
  for (int t = 0; t < 2; ++t) {
    teams[t] = std::make_unique<Agent_Process>(
        "/usr/bin/env",
        std::vector<std::string>{"AGENT_BIN_DIR=" + kBinDir, kSourceDir + "/start_team.sh", kHosts[t],
                                 std::to_string(port), kTeams[t]},
        dir.path(), std::string(kTeams[t]) + ".");
    // The first team's goalie takes the left side before the second starts.
    if (t == 0 && !wait_until(15, [&] { return server.out().find(connect_line(0, 1)) != std::string::npos; })) {
      m->failure = "the first team's goalie did not connect: " + server.out() + teams[0]->out();
      return;
    }
  }

  // Both halves, the time before the kick-offs and the agents' start
  // included.
  const Exit server_exit = server.wait(120000);
  const Clock::time_point server_end = Clock::now();
  m->console = server.out();
  if (!server_exit.exited) {
    m->failure = "the server did not end by itself: " + m->console;
    return;
  }
  for (int t = 0; t < 2; ++t) {
    m->team_exit[t] = teams[t]->wait(static_cast<int>(kLeaveSeconds * 1000) + 10000);
    m->team_leave_seconds[t] = seconds_since(server_end);
    m->team_output[t] = teams[t]->out() + teams[t]->err();
  }
  m->game = real::read_game_log(dir.path() + "/match.rcg");
  m->text = real::read_text_log(dir.path() + "/match.rcl");
  if (!m->game.read || !m->text.read) {
    m->failure = "the server wrote no logs: " + m->console;
    return;
  }
  m->played = true;
}

class Real_Match : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (real::server_program().empty()) return;
    match_ = new Match;
    play(match_);
  }
  static void TearDownTestSuite() {
    delete match_;
    match_ = nullptr;
  }
  void SetUp() override {
    if (match_ == nullptr) GTEST_SKIP() << real::kNoServerMessage;
    ASSERT_TRUE(match_->played) << match_->failure;
  }
  const Match& m() const { return *match_; }

  static Match* match_;
};

Match* Real_Match::match_ = nullptr;

TEST_F(Real_Match, AllTwentyTwoPlayersConnect) {
  for (int t = 0; t < 2; ++t)
    for (int unum = 1; unum <= 11; ++unum)
      EXPECT_NE(m().console.find(connect_line(t, unum)), std::string::npos) << connect_line(t, unum);
  EXPECT_EQ(m().game.left_team, kTeams[0]);
  EXPECT_EQ(m().game.right_team, kTeams[1]);
}

// The server takes the commands of every player, whichever address its team
// was given: the text log records commands of each player (its neck, view,
// say and body commands; not only its init) in most cycles of each half.
// Body commands alone would not do: a goalie with the ball far away, or a
// player that has spent its stamina, stands still for many cycles.
TEST_F(Real_Match, TheServerTakesEveryPlayersCommandsWhicheverAddressItsTeamWasGiven) {
  // Cycles of play with a command, by team, number and half.
  std::map<std::tuple<std::string, int, int>, std::set<int>> command_cycles;
  for (const real::Text_Line& line : m().our_commands())
    if (line.time >= 1 && line.time <= kHalves * kHalfCycles && real::command_name(line.message) != "bye")
      command_cycles[{line.team, line.unum, (line.time - 1) / kHalfCycles}].insert(line.time);
  for (int t = 0; t < 2; ++t) {
    for (int unum = 1; unum <= 11; ++unum) {
      size_t cycles[kHalves];
      std::string counts;
      for (int h = 0; h < kHalves; ++h) {
        cycles[h] = command_cycles[{kTeams[t], unum, h}].size();
        counts += " " + std::to_string(cycles[h]);
      }
      std::printf("%s (given %s) %d: cycles with a command in each half:%s\n", kTeams[t], kHosts[t], unum,
                  counts.c_str());
      for (int h = 0; h < kHalves; ++h)
        EXPECT_GE(cycles[h], static_cast<size_t>(kHalfCycles / 2))
            << kTeams[t] << " " << unum << " (given " << kHosts[t] << "), half " << h + 1;
    }
  }
}

// The first show line holds the players where the kick-off found them.
TEST_F(Real_Match, AtTheKickOffEveryPlayerStandsInItsOwnHalfAtAPointOfItsOwn) {
  ASSERT_FALSE(m().game.shows.empty());
  const real::Show& first = m().game.shows.front();
  EXPECT_LE(first.time, 1);
  for (int t = 0; t < 2; ++t) {
    for (int unum = 1; unum <= 11; ++unum) {
      const real::Shown_Player* p = first.find(kSides[t], unum);
      ASSERT_NE(p, nullptr) << kTeams[t] << " " << unum;
      SCOPED_TRACE(std::string(kTeams[t]) + " " + std::to_string(unum) + " at " + std::to_string(p->x) + ", " +
                   std::to_string(p->y));
      EXPECT_TRUE(p->state & real::kStateOnPitch);
      // Our own half in the left team's frame.
      float own_x = kSides[t] == 'l' ? -p->x : p->x;
      EXPECT_GT(own_x, 0.0f);
      EXPECT_LE(own_x, 52.5f);
      EXPECT_LE(std::fabs(p->y), 34.0f);
      for (int other = unum + 1; other <= 11; ++other) {
        const real::Shown_Player* q = first.find(kSides[t], other);
        if (q == nullptr) continue;
        EXPECT_GT(std::hypot(p->x - q->x, p->y - q->y), 0.5f) << "and " << other;
      }
    }
  }
}

TEST_F(Real_Match, PlayRunsToTheEndOfTheMatch) {
  bool time_over = false;
  for (const real::Play_Mode& mode : m().game.play_modes) time_over |= mode.name == "time_over";
  EXPECT_TRUE(time_over);
  int play_on = 0;
  for (const real::Show& show : m().game.shows) play_on += m().game.play_mode_at(show.time) == "play_on";
  EXPECT_GE(play_on, 100);
  ASSERT_FALSE(m().game.shows.empty());
  EXPECT_GE(m().game.shows.back().time, kHalves * kHalfCycles);
}

// The commands of protocol 8 that the agents send, each with the ranges of
// its numbers (finite: no "nan" or "inf" reads as a number here).
TEST_F(Real_Match, EveryCommandIsAWellFormedProtocol8Command) {
  const std::string number = "(-?[0-9]+(?:\\.[0-9]+)?)";
  const std::string name = "[A-Za-z0-9_-]{1,15}";
  struct Form {
    std::regex pattern;
    std::vector<std::pair<float, float>> ranges;  // of the numbers, in order
  };
  const std::vector<Form> forms = {
      {std::regex("\\(init " + name + " \\(version 8\\.05\\)( \\(goalie\\))?\\)"), {}},
      {std::regex("\\(clang \\(ver 7 8\\)\\)"), {}},
      {std::regex("\\(bye\\)"), {}},
      {std::regex("\\(dash " + number + "\\)"), {{-100, 100}}},
      {std::regex("\\(turn " + number + "\\)"), {{-180, 180}}},
      {std::regex("\\(turn_neck " + number + "\\)"), {{-180, 180}}},
      {std::regex("\\(kick " + number + " " + number + "\\)"), {{-100, 100}, {-180, 180}}},
      {std::regex("\\(tackle " + number + "\\)"), {{-100, 100}}},
      {std::regex("\\(catch " + number + "\\)"), {{-180, 180}}},
      {std::regex("\\(move " + number + " " + number + "\\)"), {{-52.5f, 52.5f}, {-34, 34}}},
      {std::regex("\\(change_view (narrow|normal|wide) (low|high)\\)"), {}},
      {std::regex("\\(say \"[0-9A-Za-z().+*/?<>_ -]+\"\\)"), {}},
      {std::regex("\\(attentionto (our|opp) ([1-9]|1[01])\\)"), {}},
      {std::regex("\\(attentionto off\\)"), {}},
      {std::regex("\\(pointto " + number + " " + number + "\\)"), {{0, 200}, {-180, 180}}},
      {std::regex("\\(pointto off\\)"), {}},
  };
  std::vector<real::Text_Line> commands = m().our_commands();
  ASSERT_FALSE(commands.empty());
  int bad = 0;
  for (const real::Text_Line& line : commands) {
    bool ok = false;
    for (const Form& form : forms) {
      std::smatch match;
      if (!std::regex_match(line.message, match, form.pattern)) continue;
      ok = true;
      for (size_t i = 0; i < form.ranges.size(); ++i) {
        float value = std::strtof(match[i + 1].str().c_str(), nullptr);
        ok = ok && value >= form.ranges[i].first && value <= form.ranges[i].second;
      }
      break;
    }
    if (!ok && ++bad <= 20) ADD_FAILURE() << line.team << " " << line.unum << " at " << line.time << ": " << line.message;
  }
  EXPECT_EQ(bad, 0) << "of " << commands.size() << " commands";
}

// The server carries out one body command of a player a cycle; a second in
// the same cycle is refused. An agent that sends two in one cycle by design
// (a move and a turn before the kick-off, say) does so in a good share of its
// cycles. A few cycles with two are left to the machine: when the server is
// held up for a step, it reads two cycles' commands of a player into one
// cycle, whatever the agent does; those stay within half a per cent.
TEST_F(Real_Match, NoPlayerSendsTwoBodyCommandsInOneCycle) {
  const std::set<std::string> body = {"dash", "turn", "kick", "tackle", "catch", "move"};
  std::map<std::tuple<std::string, int, int, int>, std::vector<std::string>> per_cycle;
  for (const real::Text_Line& line : m().our_commands())
    if (body.count(real::command_name(line.message)))
      per_cycle[{line.team, line.unum, line.time, line.step}].push_back(line.message);
  int twice = 0;
  std::ostringstream list;
  for (const auto& [key, sent] : per_cycle) {
    if (sent.size() < 2) continue;
    if (++twice > 20) continue;
    list << "\n  " << std::get<0>(key) << " " << std::get<1>(key) << " at " << std::get<2>(key) << ","
         << std::get<3>(key) << ":";
    for (const std::string& s : sent) list << " " << s;
  }
  std::printf("%d of %zu player cycles with a body command had two\n", twice, per_cycle.size());
  ASSERT_GT(per_cycle.size(), 1000u);
  EXPECT_LE(twice, static_cast<int>(per_cycle.size() / 200)) << list.str();
}

// In play our players tell their teammates what they know: every say is ten
// characters of the say codec's alphabet that the codec reads back, the
// server accepts each (its say counter in the game log grows by one for
// each), and a ball said is where the game log has the ball, give or take
// what a player's view lets it know. Attention goes to a teammate only.
TEST_F(Real_Match, OurSaysCarryTheCodecAndTheBallAndAttentionGoesToTeammates) {
  const real::Game_Log& game = m().game;
  ASSERT_FALSE(game.shows.empty());
  std::map<std::pair<std::string, int>, int> says_of;  // by team and number
  int in_play = 0, bad = 0, to_teammate = 0;
  std::vector<float> ball_errors, mate_errors;  // metres from the logged position
  for (const real::Text_Line& line : m().our_commands()) {
    const std::string name = real::command_name(line.message);
    if (name == "attentionto") {
      int unum = 0;
      if (line.message == "(attentionto off)") continue;
      const bool ours = std::sscanf(line.message.c_str(), "(attentionto our %d)", &unum) == 1;
      EXPECT_TRUE(ours && unum >= 1 && unum <= 11 && unum != line.unum)
          << line.team << " " << line.unum << " at " << line.time << ": " << line.message;
      to_teammate += ours;
      continue;
    }
    if (name != "say") continue;
    // Once the clock stands at the end of the half the server takes no more.
    if (line.time < game.shows.back().time) ++says_of[{line.team, line.unum}];
    if (game.play_mode_at(line.time) != "play_on") continue;
    ++in_play;
    const std::string prefix = "(say \"";
    const bool framed = line.message.rfind(prefix, 0) == 0 && line.message.size() == prefix.size() + 12 &&
                        line.message.substr(prefix.size() + 10) == "\")";
    const std::string text = framed ? line.message.substr(prefix.size(), 10) : "";
    Message_Info said;
    if (!framed || text.find_first_not_of(encode_data) != std::string::npos || !decode(text.c_str(), &said)) {
      if (++bad <= 20) ADD_FAILURE() << line.team << " " << line.unum << " at " << line.time << ": " << line.message;
      continue;
    }
    // The right team says positions in its own frame. A position is as old
    // as its age says (-1: the ball predicted for the next cycle).
    const float sign = line.team == kTeams[0] ? 1.0f : -1.0f;
    const char side = line.team == kTeams[0] ? 'l' : 'r';
    const bool ball = said.is_ball;
    if (!ball && !said.teammate) continue;
    const TPoint at = ball ? said.ball_pos : said.pos;
    const int seen_at = line.time - (ball ? said.ball_pos_diff : said.pos_diff);
    float best = 1e9f;
    for (const real::Show& show : game.shows) {
      if (std::abs(show.time - seen_at) > 1) continue;
      const real::Shown_Player* mate = ball ? nullptr : show.find(side, said.uniform);
      if (!ball && mate == nullptr) continue;
      const float x = ball ? show.ball_x : mate->x;
      const float y = ball ? show.ball_y : mate->y;
      best = std::min(best, std::hypot(sign * at.x - x, sign * at.y - y));
    }
    (ball ? ball_errors : mate_errors).push_back(best);
  }
  EXPECT_EQ(bad, 0) << "of " << in_play << " says in play";
  // Most players speak many times in a half.
  EXPECT_GE(says_of.size(), 15u);
  EXPECT_GE(in_play, 200);
  EXPECT_GT(to_teammate, 0);
  // The balls and teammates said lie within 3 m of where the game log has
  // them, nearly all of them.
  for (auto* errors : {&ball_errors, &mate_errors}) {
    const char* what = errors == &ball_errors ? "ball" : "teammate";
    ASSERT_GE(errors->size(), 20u) << what;
    std::sort(errors->begin(), errors->end());
    const size_t near = std::upper_bound(errors->begin(), errors->end(), 3.0f) - errors->begin();
    std::printf("%s says: %zu, within 3 m: %zu, median error %.2f m, 95th percentile %.2f m\n", what,
                errors->size(), near, (*errors)[errors->size() / 2], (*errors)[errors->size() * 95 / 100]);
    EXPECT_GE(near, errors->size() * 9 / 10) << what;
  }

  // Every say reached the server and was taken: its counter in the last
  // show line equals the says the text log has from the player before it.
  for (const auto& [who, count] : says_of) {
    const real::Shown_Player* p = game.shows.back().find(who.first == kTeams[0] ? 'l' : 'r', who.second);
    ASSERT_NE(p, nullptr);
    ASSERT_GT(p->counters.size(), static_cast<size_t>(real::kSays));
    EXPECT_EQ(p->counters[real::kSays], count) << who.first << " " << who.second;
  }
}


// Every kick-off is taken: soon after the referee's kick_off_X a player of
// team X kicks the ball, and the referee never has to drop it (which it
// does when nobody kicks for 100 cycles). A kick-off with the team at home
// is taken within some 30 cycles; the first one of the match may find the
// kicking team still dancing 30 m from the ball, and then takes up to some
// 60 cycles: the bound allows for that. That holds for the
// left team's kick-off of the first half, the right team's of the second
// (it plays in the mirrored frame) and a kick-off after a goal. A
// kick-off that the end of its half cuts short is left out.
TEST_F(Real_Match, EveryKickOffIsTakenByAKickWithinAFewCycles) {
  constexpr int kBound = 70;
  const real::Game_Log& game = m().game;
  std::vector<int> drops;
  for (const real::Text_Line& line : m().text.others)
    if (line.message == "(referee drop_ball)") drops.push_back(line.time);
  int taken = 0;
  const int halves_at[kHalves] = {0, kHalfCycles};
  bool half_kicked_off[kHalves] = {false, false};
  for (size_t i = 0; i < game.play_modes.size(); ++i) {
    const real::Play_Mode& mode = game.play_modes[i];
    if (mode.name != "kick_off_l" && mode.name != "kick_off_r") continue;
    const char side = mode.name.back();
    const int half_end = mode.time < kHalfCycles ? kHalfCycles : kHalves * kHalfCycles;
    if (mode.time + kBound >= half_end) continue;
    for (int h = 0; h < kHalves; ++h) half_kicked_off[h] |= mode.time == halves_at[h] + 1;
    // The first kick after the kick-off.
    const real::Show* kicked = nullptr;
    char kicker_side = '?';
    int kicker = 0;
    for (const real::Show& show : game.shows) {
      if (show.time < mode.time) continue;
      for (const real::Shown_Player& p : show.players) {
        if (!(p.state & real::kStateKicked)) continue;
        kicked = &show;
        kicker_side = p.side;
        kicker = p.unum;
        break;
      }
      if (kicked != nullptr) break;
    }
    SCOPED_TRACE(mode.name + " at " + std::to_string(mode.time));
    ASSERT_NE(kicked, nullptr);
    const int delay = kicked->time - mode.time;
    std::printf("%s at %d: kicked by %c %d after %d cycles\n", mode.name.c_str(), mode.time, kicker_side, kicker,
                delay);
    EXPECT_EQ(kicker_side, side);
    EXPECT_LE(delay, kBound);
    for (int drop : drops) EXPECT_FALSE(drop >= mode.time && drop <= kicked->time) << "dropped at " << drop;
    ++taken;
  }
  // Each half began with a kick-off (the game log has the play mode from
  // the cycle after the kick-off whistle).
  for (int h = 0; h < kHalves; ++h) EXPECT_TRUE(half_kicked_off[h]) << "half " << h + 1;
  EXPECT_GE(taken, kHalves);
}

// ---- The goalies (uniform 1 of each team)

// A point in a team's own frame (its goal at x = -52.5) from the game log's
// left-team frame.
void own_frame(char side, float x, float y, float* ox, float* oy) {
  *ox = side == 'l' ? x : -x;
  *oy = side == 'l' ? y : -y;
}

// Inside the own penalty area of the default pitch, in the own frame.
bool in_own_penalty_area(float x, float y) { return x > -52.5f && x < -36.0f && std::fabs(y) < 20.16f; }

TEST_F(Real_Match, EachTeamsUniformOneIsRegisteredAsGoalie) {
  for (int t = 0; t < 2; ++t) {
    int shown = 0, goalie = 0;
    for (const real::Show& show : m().game.shows) {
      const real::Shown_Player* p = show.find(kSides[t], 1);
      if (p == nullptr) continue;
      ++shown;
      goalie += (p->state & real::kStateGoalie) != 0;
    }
    EXPECT_GT(shown, 0) << kTeams[t];
    EXPECT_EQ(goalie, shown) << kTeams[t];
  }
}

// Before the kick-off the goalie plays as a field player whose home is in
// front of its goal; with the pre-kick-off dance on (the default) it dances
// in midfield first, and both teams may still be dancing at the first
// kick-off, which is taken before the goalie is back. The second half
// begins with every player at home: the check takes its first cycle of
// play on.
TEST_F(Real_Match, EachGoalieStandsInFrontOfItsGoalWhenPlayBegins) {
  const real::Show* first = nullptr;
  for (const real::Show& show : m().game.shows) {
    if (show.time <= kHalfCycles || m().game.play_mode_at(show.time) != "play_on") continue;
    first = &show;
    break;
  }
  ASSERT_NE(first, nullptr);
  for (int t = 0; t < 2; ++t) {
    const real::Shown_Player* p = first->find(kSides[t], 1);
    ASSERT_NE(p, nullptr) << kTeams[t];
    float x, y;
    own_frame(kSides[t], p->x, p->y, &x, &y);
    EXPECT_TRUE(in_own_penalty_area(x, y)) << kTeams[t] << " at " << x << ", " << y << " at " << first->time;
  }
}

TEST_F(Real_Match, EachGoalieSpendsMostOfThePlayInsideItsPenaltyArea) {
  for (int t = 0; t < 2; ++t) {
    int play = 0, inside = 0;
    for (const real::Show& show : m().game.shows) {
      if (m().game.play_mode_at(show.time) != "play_on") continue;
      const real::Shown_Player* p = show.find(kSides[t], 1);
      if (p == nullptr) continue;
      float x, y;
      own_frame(kSides[t], p->x, p->y, &x, &y);
      ++play;
      inside += in_own_penalty_area(x, y);
    }
    ASSERT_GT(play, 0) << kTeams[t];
    const double share = static_cast<double>(inside) / play;
    std::printf("%s goalie inside its penalty area in %d of %d play-on cycles (%.3f)\n", kTeams[t], inside, play,
                share);
    EXPECT_GT(share, 0.5) << kTeams[t];
  }
}

// A catch the server accepted shows in the goalie's catch counter; one that
// missed sets the catch fault bit in the same show.
TEST_F(Real_Match, GoalieCatchesRarelyFail) {
  for (int t = 0; t < 2; ++t) {
    int catches = 0, faults = 0, last = 0;
    for (const real::Show& show : m().game.shows) {
      const real::Shown_Player* p = show.find(kSides[t], 1);
      if (p == nullptr || p->counters.size() <= real::kCatches) continue;
      const int count = p->counters[real::kCatches];
      if (count > last) {
        catches += count - last;
        faults += (p->state & real::kStateCatchFault) != 0;
      }
      last = count;
    }
    std::printf("%s goalie: %d catches, %d with the catch fault bit\n", kTeams[t], catches, faults);
    EXPECT_LE(faults * 5, catches) << kTeams[t];
  }
}

// After a catch the goalie may move within its area while it holds the ball.
TEST_F(Real_Match, TheMoveAfterACatchStaysInsideThePenaltyArea) {
  int moves = 0;
  for (const real::Text_Line& line : m().our_commands()) {
    if (line.unum != 1 || line.time == 0 || real::command_name(line.message) != "move") continue;
    const std::string mode = m().game.play_mode_at(line.time);
    if (mode.rfind("free_kick_", 0) != 0 && mode.rfind("goalie_catch_ball_", 0) != 0) continue;
    float x = 0, y = 0;
    ASSERT_EQ(std::sscanf(line.message.c_str(), "(move %f %f)", &x, &y), 2) << line.message;
    ++moves;
    EXPECT_TRUE(in_own_penalty_area(x, y)) << line.team << " at " << line.time << ": " << line.message;
  }
  std::printf("%d goalie moves after catches\n", moves);
}

// Every player chooses its head direction and view mode as play goes on:
// each sends turn_neck and change_view during play on, and the view width
// the game log shows for it is the one its last change_view asked for.
TEST_F(Real_Match, EveryPlayerTurnsItsNeckAndChangesItsViewInPlay) {
  const real::Game_Log& game = m().game;
  const std::map<std::string, float> widths = {{"narrow", 45}, {"normal", 90}, {"wide", 180}};
  struct Player {
    int necks = 0, views = 0;
    std::vector<std::pair<int, float>> asked;  // time and width of each change_view, in order
  };
  std::map<std::pair<char, int>, Player> players;
  for (const real::Text_Line& line : m().our_commands()) {
    const char side = line.team == kTeams[0] ? 'l' : 'r';
    Player& p = players[{side, line.unum}];
    const std::string name = real::command_name(line.message);
    const bool in_play = game.play_mode_at(line.time) == "play_on";
    if (name == "turn_neck") p.necks += in_play;
    if (name != "change_view") continue;
    p.views += in_play;
    char width[16] = {};
    if (std::sscanf(line.message.c_str(), "(change_view %15s", width) == 1 && widths.count(width))
      p.asked.emplace_back(line.time, widths.at(width));
  }
  for (int t = 0; t < 2; ++t) {
    for (int unum = 1; unum <= 11; ++unum) {
      SCOPED_TRACE(std::string(kTeams[t]) + " " + std::to_string(unum));
      const Player& p = players[{kSides[t], unum}];
      EXPECT_GT(p.necks, 0);
      EXPECT_GT(p.views, 0);
      // The width in force in each show line of play on: the last one asked
      // for in an earlier cycle. A show line can differ when the server read
      // a command a cycle late; those stay few.
      std::set<float> shown_widths;
      int shows = 0, agree = 0;
      for (const real::Show& show : game.shows) {
        if (game.play_mode_at(show.time) != "play_on") continue;
        const real::Shown_Player* sp = show.find(kSides[t], unum);
        if (sp == nullptr) continue;
        auto later = std::lower_bound(p.asked.begin(), p.asked.end(), std::make_pair(show.time, 0.0f));
        if (later == p.asked.begin()) continue;
        shown_widths.insert(sp->view_width);
        ++shows;
        agree += std::fabs(std::prev(later)->second - sp->view_width) < 0.5f;
      }
      std::printf("%s %d: %d turn_neck and %d change_view in play; %d of %d show lines with the width asked for\n",
                  kTeams[t], unum, p.necks, p.views, agree, shows);
      EXPECT_GE(shown_widths.size(), 2u);
      EXPECT_GE(agree, shows * 9 / 10);
    }
  }
}

// Near the opponents' goal with the ball at their feet our players shoot:
// a half in which one of them kicks the ball in play within 10 m of the goal
// centre has a kick that sends the ball toward the goal mouth fast enough to
// reach the goal line. Farther out the goalie, standing in its goal, reaches
// most shots in time by the shot evaluation's reckoning, and a player carries
// the ball on or passes instead; those kicks, up to 25 m out, are only
// counted. A half that brings nobody near the goal with the ball says so and
// skips (the shooting itself is checked on the real server with the
// trainer's help in real_shoot_test).
TEST_F(Real_Match, PlayersShootNearTheOpponentsGoal) {
  const real::Game_Log& game = m().game;
  std::map<int, const real::Show*> show_at;
  for (const real::Show& show : game.shows) show_at[show.time] = &show;
  int near_kicks = 0, close_kicks = 0, shots = 0;
  for (const real::Text_Line& line : m().our_commands()) {
    if (real::command_name(line.message) != "kick" || game.play_mode_at(line.time) != "play_on") continue;
    const char side = line.team == kTeams[0] ? 'l' : 'r';
    const float sign = side == 'l' ? 1.0f : -1.0f;  // into the kicker's own frame
    auto before = show_at.find(line.time);
    auto after = show_at.find(line.time + 1);
    if (before == show_at.end() || after == show_at.end()) continue;
    const real::Shown_Player* p = before->second->find(side, line.unum);
    if (p == nullptr) continue;
    const float to_goal = std::hypot(sign * p->x - 52.5f, p->y);
    if (to_goal > 25) continue;
    ++near_kicks;
    close_kicks += to_goal <= 10;
    shots += real::heads_into_goal(*after->second, side);
  }
  std::printf("%d kicks in play within 25 m of the opponents' goal (%d within 10 m), %d of them shots on goal; "
              "score %d:%d\n",
              near_kicks, close_kicks, shots, game.left_score, game.right_score);
  if (close_kicks == 0)
    GTEST_SKIP() << "no player kicked the ball within 10 m of the opponents' goal (" << near_kicks
                 << " kicks within 25 m, " << shots << " shots)";
  EXPECT_GT(shots, 0) << close_kicks << " kicks within 10 m of the opponents' goal";
}

namespace {

// One touch of the ball in play: a show in which a player kicked.
struct Touch {
  int time;
  char side;
  int unum;
};

std::vector<Touch> touches_in_play(const real::Game_Log& game) {
  std::vector<Touch> out;
  for (const real::Show& show : game.shows) {
    if (game.play_mode_at(show.time) != "play_on") continue;
    for (const real::Shown_Player& p : show.players)
      if (p.state & real::kStateKicked) out.push_back({show.time, p.side, p.unum});
  }
  return out;
}

}  // namespace

// Both teams kick the ball in play (the kick counters of the game log grow),
// and the server seldom flags a kick of ours as a fault (kick fault bit: the
// ball was not kickable when the agent kicked).
TEST_F(Real_Match, BothTeamsKickInPlayAndFewKicksAreFaults) {
  const real::Game_Log& game = m().game;
  ASSERT_FALSE(game.shows.empty());
  int kicks[2] = {0, 0};
  for (const real::Shown_Player& p : game.shows.back().players)
    kicks[p.side == 'r'] += p.counters.empty() ? 0 : p.counters[real::kKicks];
  int kicked = 0, faults = 0;
  for (const real::Show& show : game.shows) {
    if (game.play_mode_at(show.time) != "play_on") continue;
    for (const real::Shown_Player& p : show.players) {
      kicked += (p.state & real::kStateKicked) != 0;
      faults += (p.state & real::kStateKickFault) != 0;
    }
  }
  const double share = kicked + faults > 0 ? static_cast<double>(faults) / (kicked + faults) : 0;
  std::printf("kicks accepted: left %d, right %d; in play %d kicks and %d kick faults (%.1f%% faults)\n", kicks[0],
              kicks[1], kicked, faults, 100 * share);
  EXPECT_GE(kicks[0], 5);
  EXPECT_GE(kicks[1], 5);
  EXPECT_GT(kicked, 20);
  EXPECT_LE(share, 0.25);
}

// Some passes arrive: a kick by one of our players whose next touch of the
// ball is a teammate's.
TEST_F(Real_Match, SomePassesArrive) {
  const std::vector<Touch> touches = touches_in_play(m().game);
  int followed = 0, passes = 0;
  for (size_t i = 0; i + 1 < touches.size(); ++i) {
    const Touch& a = touches[i];
    const Touch& b = touches[i + 1];
    if (b.time == a.time) continue;  // two players kicking in one cycle
    if (b.side == a.side && b.unum == a.unum) continue;  // the same player again: a dribble
    ++followed;
    passes += b.side == a.side;
  }
  const double share = followed > 0 ? static_cast<double>(passes) / followed : 0;
  std::printf("%d kicks followed by another player's touch, %d of them a teammate's (%.1f%% passes arrived)\n",
              followed, passes, 100 * share);
  EXPECT_GT(passes, 0);
}

TEST_F(Real_Match, AllAgentsLeaveByThemselvesWhenTheServerEnds) {
  for (int t = 0; t < 2; ++t) {
    // The script ends with status 0 only when all eleven agents did.
    EXPECT_TRUE(m().team_exit[t].exited) << kTeams[t] << ": " << m().team_output[t];
    EXPECT_EQ(m().team_exit[t].status, 0) << kTeams[t] << ": " << m().team_output[t];
    EXPECT_LE(m().team_leave_seconds[t], kLeaveSeconds) << kTeams[t];
  }
}

}  // namespace
