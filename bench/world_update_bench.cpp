// One cycle of the world update with every intercept estimate, on a full
// synthetic sight: 21 other players with change data, flags, a line and a
// moving ball, for many cycles. Each cycle the sense_body and see texts are
// built from a moving "true" game and parsed as the I/O handler does
// (untimed); the timed part is the world update (localisation, ball,
// players, fastest players with fresh intercept estimates for every known
// player, offside lines) plus a query of every cached estimate.
//
// Reported counters: p50_us, p99_us and max_us of one cycle,
// estimates_per_cycle (fresh estimates made in the cycle) and
// allocs_per_cycle (heap allocations inside the timed part; must be 0).
//
// Cases: a near ball (2 m, slow), a far fast ball (30 m, 2.5 m per cycle)
// and a ball passing to the side (15 m, across).

#include <benchmark/benchmark.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "frame/client.h"
#include "frame/core.h"
#include "frame/parser.h"
#include "frame/transfer.h"
#include "support/scene.h"
#include "support/world_setup.h"
#include "world/world.h"

// ---------------------------------------------------------------------------
// Heap allocations counted while g_counting is set. The replacement pairs
// malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (g_counting) ++g_allocations;
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

const int kMe = 7;

using scene::deg;
using scene::len;
using scene::norm_deg;
using scene::polar;
using scene::rad;

struct Body {
  TPoint pos, vel;
  float body = 0, head = 0;
};

// Landmarks on the right half, where the agent looks.
const char* const kFlags[] = {"(f c)",      "(f r t)",    "(f r b)",     "(g r)",       "(f g r t)",
                              "(f g r b)",  "(f p r t)",  "(f p r c)",   "(f p r b)",   "(f t r 30)",
                              "(f b r 30)", "(f r 0)",    "(f r t 10)",  "(f r b 10)"};

enum Case { NEAR_BALL = 0, FAR_FAST_BALL = 1, SIDE_BALL = 2 };

// The true game: me, 10 teammates, 11 opponents and the ball, moved by the
// server's rules with simple deterministic behaviours.
class Game {
 public:
  explicit Game(Case c) : case_(c) {
    me_.pos = TPoint(0, 5);
    for (int i = 1; i <= 11; ++i) {
      mates_[i].pos = TPoint(-40 + 7.5f * i, -25 + 5 * (i % 11));
      mates_[i].body = 30.0f * i;
      opps_[i].pos = TPoint(-35 + 7.0f * i, 24 - 5 * (i % 10));
      opps_[i].body = -25.0f * i;
    }
    kick();
  }

  // One cycle of movement.
  void step() {
    ++cycle_;
    // I turn my head slowly from side to side and drift a little.
    me_.head = 20 * std::sin(cycle_ * 0.05f);
    me_.body = me_.head;
    me_.vel = polar(0.2f, 90 + 60 * std::sin(cycle_ * 0.03f));
    me_.pos += me_.vel;
    if (std::fabs(me_.pos.y) > 15) me_.pos.y *= 0.5f;
    for (int i = 1; i <= 11; ++i) {
      move(mates_[i], i);
      move(opps_[i], i + 11);
    }
    ball_ += ball_vel_;
    ball_vel_ *= 0.94f;
    bool out = std::fabs(ball_.x) > 52 || std::fabs(ball_.y) > 33;
    bool rekick = case_ == NEAR_BALL ? len(ball_ - me_.pos) > 4 : len(ball_vel_) < 0.6f;
    if (out || rekick) kick();
  }

  void sense_text(char* out, size_t size) const {
    TPoint v = me_.vel * 0.4f;  // the velocity after this cycle's decay
    float dir = norm_deg(deg(std::atan2(v.y, v.x)) - me_.head);
    std::snprintf(out, size,
                  "(sense_body %d (view_mode high normal) (stamina 4000 1) (speed %.2f %.0f) (head_angle 0) (kick 0) "
                  "(dash %d) (turn 0) (say 0) (turn_neck 0) (catch 0) (move 1) (change_view 0) (arm (movable 0) "
                  "(expires 0) (target 0 0) (count 0)) (focus (target none) (count 0)) (tackle (expires 0) (count "
                  "0)))",
                  cycle_, len(v), dir, cycle_);
  }

  void see_text(char* out, size_t size) const {
    int n = std::snprintf(out, size, "(see %d", cycle_);
    for (const char* flag : kFlags) {
      float d, a;
      relative(scene::landmark(flag), &d, &a);
      n += std::snprintf(out + n, size - n, " (%s %.1f %.0f)", flag, d, a);
    }
    float d, a, dc, ac;
    relative(ball_, &d, &a);
    change(ball_, ball_vel_, &dc, &ac);
    n += std::snprintf(out + n, size - n, " ((b) %.1f %.0f %.2f %.1f)", d, a, dc, ac);
    for (int team = 0; team < 2; ++team) {
      for (int i = 1; i <= 11; ++i) {
        if (team == 0 && i == kMe) continue;
        const Body& p = team == 0 ? mates_[i] : opps_[i];
        relative(p.pos, &d, &a);
        change(p.pos, p.vel, &dc, &ac);
        n += std::snprintf(out + n, size - n, " ((p \"%s\" %d%s) %.1f %.0f %.2f %.1f %.0f %.0f)",
                           team == 0 ? "Ours" : "Theirs", i, i == 1 ? " goalie" : "", d, a, dc, ac,
                           norm_deg(p.body - me_.head), norm_deg(p.head - me_.head));
      }
    }
    // The right touch line, seen straight ahead.
    float cosh = std::cos(rad(me_.head));
    float line_dist = (52.5f - me_.pos.x) / (cosh > 0.1f ? cosh : 0.1f);
    std::snprintf(out + n, size - n, " ((l r) %.1f %.0f))", line_dist, scene::line_dir('r', me_.head));
  }

 private:
  void move(Body& p, int k) {
    // Players run in slow loops toward the ball's side of the field.
    float a = 37.0f * k + cycle_ * (2.0f + 0.1f * k);
    p.vel = p.vel * 0.4f + polar(0.35f, a);
    p.body = a;
    p.head = a + 30 * std::sin(cycle_ * 0.1f + k);
    p.pos += p.vel;
    if (std::fabs(p.pos.x) > 50) p.pos.x *= 0.9f;
    if (std::fabs(p.pos.y) > 32) p.pos.y *= 0.9f;
  }

  void kick() {
    ++kicks_;
    float a = 47.0f * kicks_;
    switch (case_) {
      case NEAR_BALL:
        ball_ = me_.pos + polar(2, a);
        ball_vel_ = polar(0.3f, a + 120);
        break;
      case FAR_FAST_BALL:
        ball_ = me_.pos + polar(30, a);
        ball_vel_ = polar(2.5f, a + 180 + 20 * std::sin(a));
        break;
      case SIDE_BALL:
        ball_ = me_.pos + polar(15, a);
        ball_vel_ = polar(2.0f, a + 90);
        break;
    }
    ball_.x = std::fmax(-50, std::fmin(50, ball_.x));
    ball_.y = std::fmax(-32, std::fmin(32, ball_.y));
  }

  void relative(TPoint p, float* d, float* a) const { scene::relative(scene::Pose{me_.pos, me_.head}, p, d, a); }

  // The server's change data: the other's velocity relative to mine,
  // along and across the line of sight.
  void change(TPoint p, TPoint v, float* dist_chg, float* dir_chg) const {
    TPoint r = p - me_.pos;
    float d = std::fmax(len(r), 0.01f);
    TPoint u = r * (1 / d);
    TPoint rv = v - me_.vel * 0.4f;
    *dist_chg = rv.x * u.x + rv.y * u.y;
    *dir_chg = deg((-rv.x * u.y + rv.y * u.x) / d);
  }

  Case case_;
  int cycle_ = 0;
  int kicks_ = 0;
  Body me_;
  Body mates_[12];
  Body opps_[12];
  TPoint ball_, ball_vel_;
};

// The agent as the entry point builds it, as uniform 7 on the left side.
void make_agent() {
  signal(SIGIO, SIG_IGN);
  if (net == nullptr) net = new TTransfer;
  if (parser == nullptr) parser = new TParser;
  core = new TCore;
  core->map = new TWorld_Model;
  script::set_ball_constants(core);
  std::snprintf(core->team_name, sizeof(core->team_name), "%s", "Ours");
  char init[] = "(init l 7 play_on)";
  parser->parse_message(init);
  core->inf = core->parsed_inf;
  script::play_as(core, kMe);
}

int fresh_estimates(const TWorld_Model* w, int now) {
  int n = 0;
  for (int i = 0; i < 22; ++i) {
    if (w->teammate_intercepts[i].time == now) ++n;
    if (w->opponent_intercepts[i].time == now) ++n;
  }
  return n;
}

void BM_WorldUpdate(benchmark::State& state) {
  make_agent();
  Game game(static_cast<Case>(state.range(0)));
  TWorld_Model* w = core->map;
  static char sense[MAX_MESSAGE_SIZE];
  static char see[MAX_MESSAGE_SIZE];
  std::vector<double> times;
  times.reserve(state.max_iterations + 16);
  long allocations = 0;
  long estimates = 0;

  for (auto _ : state) {
    game.step();
    game.sense_text(sense, sizeof sense);
    game.see_text(see, sizeof see);
    handle_datagram(core, sense);
    handle_datagram(core, see);

    g_allocations = 0;
    g_counting = true;
    auto start = std::chrono::steady_clock::now();
    w->update();
    // Every estimate the decision may ask for, from the caches.
    w->best_point_to_ball(100, 100);
    for (int i = 1; i <= 11; ++i) {
      benchmark::DoNotOptimize(w->teammate_best_point_to_ball(i, 30));
      benchmark::DoNotOptimize(w->opponent_best_point_to_ball(i, 30));
    }
    auto end = std::chrono::steady_clock::now();
    g_counting = false;
    allocations += g_allocations;
    estimates += fresh_estimates(w, core->local_cycle);

    double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1e6);
  }

  std::sort(times.begin(), times.end());
  auto at = [&](double q) { return times[static_cast<size_t>(q * (times.size() - 1))]; };
  double cycles = static_cast<double>(times.size());
  state.counters["p50_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = times.back();
  state.counters["estimates_per_cycle"] = estimates / cycles;
  state.counters["allocs_per_cycle"] = allocations / cycles;
  state.SetLabel(state.range(0) == NEAR_BALL ? "near ball" : state.range(0) == FAR_FAST_BALL ? "far fast ball"
                                                                                              : "ball to the side");
}

BENCHMARK(BM_WorldUpdate)->Arg(NEAR_BALL)->Arg(FAR_FAST_BALL)->Arg(SIDE_BALL)->Iterations(20000)->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
