// One coach-advice decision with a hostile message: 31 region definitions,
// each naming the one before it twice (D0 a point, Dn = (reg "Dn-1"
// "Dn-1")), and one advice token of about 7,900 characters whose condition
// tests eleven opponents, none of them at D0's point, against a union of
// 1,300 references to D30; its directive marks the opponents it binds.
// Expanded naively, every test would walk 2^30 names.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "clang/clang.h"
#include "coach/clang_handler.h"
#include "frame/core.h"
#include "frame/parser.h"
#include "frame/transfer.h"
#include "support/world_setup.h"
#include "world/world.h"

namespace {

void say(TCLang_Handler& h, const std::string& text) {
  rcss::clang::MsgBuilder builder;
  rcss::clang::Parser parser(builder);
  if (parser.parse(text) != rcss::clang::Parser::OK) std::abort();
  h.handle_message(builder.detatchMsg());
}

TCore* scene() {
  static TCore* c = nullptr;
  if (c != nullptr) return c;
  c = script::make_core_with_world();
  script::set_in_play(c);
  c->local_cycle = 100;
  TPlayer* me = script::play_as(c, 7);
  me->pos = TPoint(0, 0);
  me->pos_chance = me->vel_chance = 1;
  c->map->ball.pos = TPoint(-40, 30);
  c->map->ball.pos_chance = 1;
  TPlayer& mate = c->map->teammates[10];  // nearer to the ball than I am
  mate.pos = TPoint(-40.5f, 30);
  mate.pos_chance = mate.vel_chance = 1;
  for (int i = 1; i <= 11; ++i) {
    TPlayer& o = c->map->opponents[i];
    o.pos = TPoint(3.0f * i, -5);
    o.pos_chance = o.vel_chance = 1;
    o.time = c->local_cycle;
  }

  TCLang_Handler& h = c->clang_handler;
  say(h, "(define (definer \"D0\" (pt 0 0)))");
  for (int i = 1; i <= 30; ++i) {
    const std::string prev = "\"D" + std::to_string(i - 1) + "\"";
    say(h, "(define (definer \"D" + std::to_string(i) + "\" (reg " + prev + " " + prev + ")))");
  }
  std::string refs;
  for (int i = 0; i < 1300; ++i) refs += " \"D30\"";
  // A time to live that outlasts every iteration.
  say(h, "(advice (2147483647 (ppos opp {X} 0 11 (reg" + refs + ")) (do our {7} (mark {X}))))");
  return c;
}

void BM_HostileAdviceDecision(benchmark::State& state) {
  TCore* c = scene();
  for (auto _ : state) {
    benchmark::DoNotOptimize(c->clang_handler.do_coach_advice());
  }
}

BENCHMARK(BM_HostileAdviceDecision)->Unit(benchmark::kMicrosecond);

}  // namespace
