// Coach advice carried out on the real simulation server named by
// AGENT_SIM_SERVER. A part of our team (the goalie and field players 2 to 6)
// plays against one opponent of the test's own, which the server's trainer
// walks to and fro in our half. The play mode is the opponents' free kick, set
// by the trainer and never taken, so that the team keeps its shape and the
// online coach's messages reach the players at once. The same scene is played
// twice, without and with the advice of the test's online coach:
//   - a position directive for player 2 (an advice token),
//   - a mark directive for player 3 on the walking opponent,
//   - a region, a directive and a rule defined before the start, the rule
//     switched on and later off: it sends player 4 to the region while on.
// The game logs of the two matches are compared. Without AGENT_SIM_SERVER
// the test is skipped.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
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

using script::Agent_Process;
using script::Temp_Dir;
using Clock = std::chrono::steady_clock;

const std::string kBinDir = AGENT_BIN_DIR;
const std::string kSourceDir = AGENT_SOURCE_DIR;
const char kTeam[] = "Advised";
const char kOpponent[] = "Walker";
constexpr int kPlayers = 6;  // the goalie and field players 2 to 6

// The scene's cycles: the advice tokens, the rule on, the rule off, the end.
constexpr int kAdviceAt = 20;
constexpr int kOnAt = 30;
constexpr int kOffAt = 110;
constexpr int kEnd = 190;
constexpr int kHalfCycles = 220;  // longer than the scene
// Cycles a player may take to reach an advised region some 13 m away.
constexpr int kReach = 60;

// Rectangles as the coach names them (pt x1 y1) (pt x2 y2), in our frame,
// which is the game log's frame: we play on the left.
struct Rect {
  float x1, y1, x2, y2;
  bool holds(float x, float y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};
constexpr Rect kPosRegion{-36, 10, -30, 16};  // player 2's home is (-21, 7)
constexpr Rect kWing{-32, 26, -26, 32};        // player 4's home is (-19, 20)

const char kDefine[] =
    "(define (definer \"Wing\" (rec (pt -32 26) (pt -26 32))) (defined \"ToWing\" (do our {4} (pos \"Wing\"))) "
    "(definerule Shift direc ((true) \"ToWing\")))";
const char kAdvice[] =
    "(advice (3000 (true) (do our {2} (pos (rec (pt -36 10) (pt -30 16))))) (3000 (true) (do our {3} (mark {1}))))";
const char kOn[] = "(rule (on Shift))";
const char kOff[] = "(rule (off Shift))";

// Where the opponent stands at a cycle: on an arc 16 m round the ball (at
// the centre spot), from 75 degrees above our side of the halfway line to
// 45 degrees below it and back, half a metre a cycle, facing its way. A
// marker that follows it runs across its view of the ball and keeps seeing
// the ball: a player that has lost the ball turns to look for it instead of
// running.
void walker_at(int t, float* x, float* y, float* dir) {
  constexpr float kRadius = 16, kFrom = -75, kSpan = 120, kPi = 3.14159265f;
  const float step = 0.5f / kRadius * 180 / kPi;  // degrees a cycle
  const float k = std::fmod(t * step, 2 * kSpan);
  const float a = (kFrom + (k <= kSpan ? k : 2 * kSpan - k)) * kPi / 180;
  *x = -kRadius * std::cos(a);
  *y = kRadius * std::sin(a);
  *dir = std::atan2(std::cos(a), std::sin(a)) * 180 / kPi + (k <= kSpan ? 0 : 180);
}

struct Match {
  bool played = false;
  std::string failure;
  real::Game_Log game;
  real::Text_Log text;
  // The cycles at which the server received the coach's advice tokens, rule
  // on and rule off (from the text log); -1 when not said.
  int advice_at = -1, on_at = -1, off_at = -1;
  // The last show line of each cycle.
  std::map<int, const real::Show*> shows;

  const real::Shown_Player* player(int t, char side, int unum) const {
    auto it = shows.find(t);
    return it == shows.end() ? nullptr : it->second->find(side, unum);
  }
};

template <typename Done>
bool wait_until(double seconds, Done done) {
  const Clock::time_point start = Clock::now();
  while (!done()) {
    if (std::chrono::duration<double>(Clock::now() - start).count() > seconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string option(const std::string& name, const std::string& value) { return "server::" + name + "=" + value; }

std::string connect_line(int unum) {
  return std::string("A new (v8) player (") + kTeam + " " + std::to_string(unum) + ") connected.";
}

// The cycle at which the text log has the coach say a message starting so.
int said_at(const real::Text_Log& text, const std::string& start) {
  for (const real::Text_Line& line : text.commands)
    if (line.team == kTeam && line.unum == 0 && line.message.compare(0, start.size(), start) == 0) return line.time;
  return -1;
}

void play(bool advised, Match* run) {
  const std::string program = real::server_program();
  Temp_Dir dir;
  dir.link("data", kSourceDir + "/data");
  const int port = real::free_port_triple();
  if (port == 0) {
    run->failure = "no three free UDP ports";
    return;
  }
  dir.write("agent.conf", real::scene_agent_conf(kTeam, port));

  // The trainer drives the play mode; a free kick not taken is never
  // dropped within the scene.
  std::vector<std::string> options = real::match_options(port, kHalfCycles, dir.path());
  options.push_back(option("auto_mode", "false"));
  options.push_back(option("coach_w_referee", "true"));
  options.push_back(option("drop_ball_time", "1000"));
  Agent_Process server(program, options, dir.path(), "server.");
  if (!wait_until(15, [&] { return server.ended() || !real::udp_port_free(port); }) || server.ended()) {
    run->failure = "the server " + program + " did not start: " + server.out() + server.err();
    return;
  }

  // Our players one after the other, so that each gets the next number.
  std::vector<std::unique_ptr<Agent_Process>> agents;
  for (int unum = 1; unum <= kPlayers; ++unum) {
    agents.push_back(std::make_unique<Agent_Process>(kBinDir + (unum == 1 ? "/goalie_agent" : "/field_agent"),
                                                     std::vector<std::string>{}, dir.path(),
                                                     "agent" + std::to_string(unum) + "."));
    if (!wait_until(15, [&] { return server.out().find(connect_line(unum)) != std::string::npos; })) {
      run->failure = "player " + std::to_string(unum) + " did not connect: " + server.out();
      return;
    }
  }

  real::Client walker(port);
  walker.send(std::string("(init ") + kOpponent + " (version 8))");
  const std::string walker_init = walker.next("(init ");
  real::Client coach(port + 2);
  coach.send(std::string("(init ") + kTeam + " (version 8))");
  const std::string coach_init = coach.next("(init ");
  real::Trainer trainer(port + 1);
  const std::string trainer_init = trainer.command("(init (version 8))");
  if (walker_init.rfind("(init r 1 ", 0) != 0 || coach_init != "(init l ok)" || trainer_init != "(init ok)") {
    run->failure = "the clients were not let in: " + walker_init + " " + coach_init + " " + trainer_init;
    return;
  }
  if (advised) {
    const std::string reply = coach.command(std::string("(say ") + kDefine + ")");
    if (reply != "(ok say)") {
      run->failure = "the definitions were refused: " + reply;
      return;
    }
  }
  if (trainer.command("(change_mode free_kick_r)") != "(ok change_mode)") {
    run->failure = "the trainer could not start the free kick";
    return;
  }

  // The scene, cycle by cycle as the opponent's sense_body messages tell.
  struct Said {
    int at;
    const char* message;
    bool done;
  } said[] = {{kAdviceAt, kAdvice, false}, {kOnAt, kOn, false}, {kOffAt, kOff, false}};
  for (int last = 0;;) {
    const std::string sense = walker.next("(sense_body ");
    if (sense.empty()) {
      run->failure = "the server fell silent before the end of the scene";
      break;
    }
    const int t = std::atoi(sense.c_str() + std::string("(sense_body ").size());
    if (t == last) continue;
    last = t;
    float x, y, dir_deg;
    walker_at(t + 1, &x, &y, &dir_deg);
    char move[96];
    std::snprintf(move, sizeof move, "(move (player %s 1) %.2f %.2f %.0f 0 0)", kOpponent, x, y, dir_deg);
    trainer.command(move);
    for (Said& s : said) {
      if (!advised || s.done || t < s.at) continue;
      s.done = true;
      const std::string reply = coach.command(std::string("(say ") + s.message + ")");
      if (reply != "(ok say)") run->failure = std::string("the coach's ") + s.message + " got " + reply;
    }
    if (t >= kEnd) break;
  }
  trainer.command("(change_mode time_over)");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ::kill(server.pid(), SIGINT);  // it writes its logs and ends
  server.wait(20000);
  for (auto& agent : agents) agent->wait(10000);

  run->game = real::read_game_log(dir.path() + "/match.rcg");
  run->text = real::read_text_log(dir.path() + "/match.rcl");
  if (!run->game.read || !run->text.read) {
    run->failure = "the server wrote no logs: " + server.out();
    return;
  }
  for (const real::Show& show : run->game.shows) run->shows[show.time] = &show;
  run->advice_at = said_at(run->text, "(say (advice");
  run->on_at = said_at(run->text, "(say (rule (on");
  run->off_at = said_at(run->text, "(say (rule (off");
  if (run->failure.empty()) run->played = true;
}

class Real_Advice : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (real::server_program().empty()) return;
    plain_ = new Match;
    play(false, plain_);
    advised_ = new Match;
    play(true, advised_);
  }
  static void TearDownTestSuite() {
    delete plain_;
    delete advised_;
    plain_ = advised_ = nullptr;
  }
  void SetUp() override {
    if (plain_ == nullptr) GTEST_SKIP() << real::kNoServerMessage;
    ASSERT_TRUE(plain_->played) << "without the advice: " << plain_->failure;
    ASSERT_TRUE(advised_->played) << "with the advice: " << advised_->failure;
    ASSERT_GE(advised_->advice_at, kAdviceAt);
    ASSERT_GE(advised_->on_at, kOnAt);
    ASSERT_GE(advised_->off_at, kOffAt);
  }
  const Match& plain() const { return *plain_; }
  const Match& advised() const { return *advised_; }

  static Match* plain_;
  static Match* advised_;
};

Match* Real_Advice::plain_ = nullptr;
Match* Real_Advice::advised_ = nullptr;

float distance(const real::Shown_Player* a, const real::Shown_Player* b) {
  return std::hypot(a->x - b->x, a->y - b->y);
}

TEST_F(Real_Advice, APositionDirectiveTakesThePlayerIntoTheRegionAndKeepsItThere) {
  const int from = advised().advice_at;
  int reached = -1, there = 0, since = 0, plain_there = 0;
  for (int t = from; t <= kEnd; ++t) {
    const real::Shown_Player* p = advised().player(t, 'l', 2);
    const real::Shown_Player* q = plain().player(t, 'l', 2);
    ASSERT_TRUE(p != nullptr && q != nullptr) << "at " << t;
    const bool in = kPosRegion.holds(p->x, p->y);
    if (in && reached < 0) reached = t;
    if (reached >= 0) {
      ++since;
      there += in;
    }
    plain_there += kPosRegion.holds(q->x, q->y);
  }
  std::printf("position advice: player 2 in its region %d cycles after the advice, there in %d of the %d cycles "
              "since; without the advice in it for %d cycles\n",
              reached < 0 ? -1 : reached - from, there, since, plain_there);
  ASSERT_GE(reached, 0) << "never reached the region";
  // 13 m at most a metre a cycle, the turns on the way and the pauses of
  // the ball search: a player that has not seen the ball for a while turns
  // its body to look for it instead of running.
  EXPECT_LE(reached - from, kReach);
  EXPECT_GE(there * 10, since * 9);
  EXPECT_EQ(plain_there, 0);
}

TEST_F(Real_Advice, AMarkDirectiveKeepsThePlayerNearItsOpponent) {
  // From the time the marker has had to catch up with the opponent. The
  // median and the share of cycles close to it: now and then the marker
  // loses the opponent for a few cycles (it runs to a point 3 m beyond the
  // opponent, which is then behind it) or stops to look for the ball.
  const int from = advised().advice_at + 25;
  std::vector<float> d[2];
  for (int t = from; t <= kEnd; ++t) {
    for (int r = 0; r < 2; ++r) {
      const Match& run = r == 0 ? advised() : plain();
      const real::Shown_Player* marker = run.player(t, 'l', 3);
      const real::Shown_Player* opponent = run.player(t, 'r', 1);
      ASSERT_TRUE(marker != nullptr && opponent != nullptr) << "at " << t;
      d[r].push_back(distance(marker, opponent));
    }
  }
  const size_t n = d[0].size();
  ASSERT_GT(n, 0u);
  float median[2], mean[2], most[2];
  int close[2];
  for (int r = 0; r < 2; ++r) {
    std::vector<float> sorted = d[r];
    std::sort(sorted.begin(), sorted.end());
    median[r] = sorted[n / 2];
    most[r] = sorted.back();
    float sum = 0;
    close[r] = 0;
    for (float x : sorted) {
      sum += x;
      close[r] += x < 5.0f;
    }
    mean[r] = sum / n;
  }
  std::printf("mark advice: player 3 to the opponent over %zu cycles: median %.1f m, mean %.1f m, most %.1f m, "
              "within 5 m in %d cycles; without the advice median %.1f m, mean %.1f m, most %.1f m, within 5 m in "
              "%d cycles\n",
              n, median[0], mean[0], most[0], close[0], median[1], mean[1], most[1], close[1]);
  EXPECT_LT(median[0], 4.0f);
  EXPECT_LT(median[0] * 2, median[1]);
  EXPECT_GE(close[0] * 10, static_cast<int>(n) * 6);
  EXPECT_LT(close[1] * 2, close[0]);
}

TEST_F(Real_Advice, ARuleSwitchedOnAndOffChangesThePlayersBehaviourAndThenRestoresIt) {
  const int on = advised().on_at, off = advised().off_at;
  float before = 0;  // the most the tracks differ before the rule is on
  int reached = -1, left = -1, on_there = 0, on_window = 0, plain_there = 0;
  for (int t = 1; t <= kEnd; ++t) {
    const real::Shown_Player* p = advised().player(t, 'l', 4);
    const real::Shown_Player* q = plain().player(t, 'l', 4);
    ASSERT_TRUE(p != nullptr && q != nullptr) << "at " << t;
    const bool in = kWing.holds(p->x, p->y);
    plain_there += kWing.holds(q->x, q->y);
    if (t < on) before = std::max(before, distance(p, q));
    if (t >= on && in && reached < 0) reached = t;
    if (t >= on + kReach && t <= off) {
      ++on_window;
      on_there += in;
    }
    if (t > off && !in && left < 0) left = t;
  }
  const real::Shown_Player* end = advised().player(kEnd, 'l', 4);
  const real::Shown_Player* plain_end = plain().player(kEnd, 'l', 4);
  const float apart = distance(end, plain_end);
  std::printf("rule on at %d, off at %d: player 4 in the region %d cycles after the on, there in %d of %d cycles "
              "until the off, out of it %d cycles after the off, at the end %.1f m from where it stands without "
              "the rule (before the on at most %.1f m); without the rule in the region for %d cycles\n",
              on, off, reached < 0 ? -1 : reached - on, on_there, on_window, left < 0 ? -1 : left - off, apart,
              before, plain_there);
  EXPECT_LT(before, 1.5f);
  ASSERT_GE(reached, 0) << "never reached the region while the rule was on";
  EXPECT_LE(reached - on, kReach);
  EXPECT_EQ(on_there, on_window);
  ASSERT_GE(left, 0) << "never left the region after the rule was off";
  EXPECT_LE(left - off, 30);
  EXPECT_LT(apart, 2.5f);
  EXPECT_EQ(plain_there, 0);
}

}  // namespace
