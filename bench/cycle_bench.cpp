// One whole cycle of a field player in the middle of a game: the world update
// over a fresh sight, the decision and the dispatch of its commands into a
// connection whose datagrams nobody reads.
//
// The sight is made from a fixed scene (me, the ball, nine teammates and ten
// opponents) as the server would show it to player 7 of the left team: every
// flag, line, player and the ball inside the normal view cone, with distance
// and direction rounded as in the server's messages. Each cycle gets a
// sense_body and that sight under the next game time, through the same
// datagram handling the run loop uses; the time of the update, decision and
// dispatch is measured alone, cycle by cycle.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "frame/client.h"
#include "frame/core.h"
#include "frame/encrypt.h"
#include "frame/parser.h"
#include "frame/transfer.h"
#include "support/scene.h"
#include "support/udp_sink.h"
#include "support/world_setup.h"
#include "world/world.h"

namespace {

struct Scene_Player {
  bool teammate;
  int unum;
  double x, y;
};

const double ME_X = 10, ME_Y = 8;  // player 7, body and head toward +x
const double BALL_X = 22, BALL_Y = 3;
const Scene_Player PLAYERS[] = {
    {true, 6, 4, -2},   {true, 8, 14, -14},  {true, 9, 26, 12},   {true, 10, 30, -2},  {true, 11, 27, -16},
    {true, 2, -20, 12}, {true, 3, -20, -10}, {true, 4, -15, 25},  {true, 5, -14, -24}, {false, 2, 35, 10},
    {false, 3, 34, -8}, {false, 4, 38, 20},  {false, 5, 37, -19}, {false, 6, 24, 6},   {false, 7, 20, -6},
    {false, 8, 18, 18}, {false, 9, 12, 0},   {false, 10, 6, 20},  {false, 1, 50, 0},
};

// The see message of the scene at the given game time.
std::string make_see(int time) {
  const scene::Forward_View view(ME_X, ME_Y);
  std::string s = "(see " + std::to_string(time) + view.landmarks() + view.seen("(b)", BALL_X, BALL_Y, "0 0");
  for (const Scene_Player& p : PLAYERS) {
    double dist, dir;
    if (!view.locate(p.x, p.y, &dist, &dir)) continue;
    const std::string who = std::string("(p \"") + (p.teammate ? "ZarvoVostrim200" : "Opponents") + "\" " +
                            std::to_string(p.unum);
    // Close players with their uniform, goalie mark, change data and directions.
    if (dist < 20)
      s += view.item(who + ((!p.teammate && p.unum == 1) ? " goalie)" : ")"), dist, dir, "0 0 180 180");
    else
      s += view.item(who + ")", dist, dir);
  }
  return s + view.right_line() + ")";
}

std::string make_sense_body(int time) {
  return "(sense_body " + std::to_string(time) +
         " (view_mode high normal) (stamina 6500 1) (speed 0 0) (head_angle 0) (kick 0) (dash 0) (turn 0)"
         " (say 0) (turn_neck 0) (catch 0) (move 1) (change_view 0) (arm (movable 0) (expires 0) (target 0 0)"
         " (count 0)) (focus (target none) (count 0)) (tackle (expires 0) (count 0)))";
}

// Directory of the source tree, from this file's path (bench/cycle_bench.cpp).
std::string source_dir() {
  std::string file = __FILE__;
  const std::string tail = "bench/cycle_bench.cpp";
  if (file.size() >= tail.size() && file.compare(file.size() - tail.size(), tail.size(), tail) == 0)
    return file.substr(0, file.size() - tail.size());
  return ".";
}

void feed(TCore* c, std::string text) { handle_datagram(c, &text[0]); }

// The agent, built once as the entry point builds it and brought into a
// running game; every benchmark run continues its clock.
struct Agent {
  TCore* c = nullptr;
  int time = 100;
  // A loopback port that is never read: the kernel drops what does not fit.
  script::Udp_Sink* sink = nullptr;
  bool ready = false;
};

Agent& agent() {
  static Agent a;
  if (a.c != nullptr) return a;
  a.c = reinterpret_cast<TCore*>(1);  // set up once, even when it fails
  if (chdir(source_dir().c_str()) != 0) return a;
  a.sink = new script::Udp_Sink;
  net = new TTransfer;
  parser = new TParser;
  net->socket = socket(AF_INET, SOCK_DGRAM, 0);
  net->server_addr = a.sink->address();

  TCore* c = new TCore;  // prints the formation loader's lines
  core = c;
  a.c = c;
  c->enable_dance = false;
  c->map = new TWorld_Model;
  script::set_ball_constants(c);
  c->map_encrypt = new TMap_Encrypt(c->map->teammates, c->map->opponents, &c->map->ball, c->team_name);
  feed(c, "(init l 7 before_kick_off)");
  c->inf = c->parsed_inf;
  script::play_as(c, c->inf.uniform);

  // Start the game and settle the model over a few cycles.
  feed(c, "(hear 100 referee play_on)");
  c->play_stopped = false;
  for (int i = 0; i < 5; ++i, ++a.time) {
    feed(c, make_sense_body(a.time));
    feed(c, make_see(a.time));
    c->map->update();
    c->decide_and_send_actions();
  }
  a.ready = true;
  return a;
}

void BM_Cycle(benchmark::State& state) {
  Agent& a = agent();
  if (!a.ready) {
    state.SkipWithError("source directory not found");
    return;
  }
  TCore* c = a.c;
  int& time = a.time;
  std::vector<double> micros;
  micros.reserve(1 << 16);
  for (auto _ : state) {
    feed(c, make_sense_body(time));
    feed(c, make_see(time));
    ++time;
    const auto start = std::chrono::steady_clock::now();
    c->map->update();
    c->decide_and_send_actions();
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    micros.push_back(seconds * 1e6);
  }
  if (!micros.empty()) {
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<size_t>(q * (micros.size() - 1))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
  }
}

BENCHMARK(BM_Cycle)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
