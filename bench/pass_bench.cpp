// The pass assessor with the ball at my feet, in the worlds of
// support/pass_worlds.h: a typical one, a crowded one, the costliest
// kept (every teammate, opponent and unknown-player slot filled, packed
// among each other ahead of me), and two earlier worst cases (the
// opponents packed behind the ball; the receivers spread out ahead with
// the opponents far behind). Each iteration is a new cycle, so the view
// freshness answers are not served from the last iteration's cache.
#include <benchmark/benchmark.h>

#include "frame/core.h"
#include "frame/parser.h"
#include "frame/transfer.h"
#include "skills/est_pass.h"
#include "support/pass_worlds.h"
#include "support/world_setup.h"
#include "world/world.h"

namespace {

using script::Pass_World;


void run(benchmark::State& state, Pass_World w) {
  TCore* c = script::make_core_with_world();
  script::build_pass_world(c, w);
  static TEstimated_Pass* pass = new TEstimated_Pass;
  for (auto _ : state) {
    ++c->local_cycle;
    script::look_all_round(c);
    pass->assess();
    benchmark::DoNotOptimize(pass->final_proposal.chance);
  }
  state.counters["paths"] = static_cast<double>(pass->paths.size());
  state.counters["opponents"] = static_cast<double>(pass->opponents.size());
}

void BM_PassAssessTypical(benchmark::State& state) { run(state, Pass_World::typical); }
void BM_PassAssessCrowded(benchmark::State& state) { run(state, Pass_World::crowded); }
void BM_PassAssessWorst(benchmark::State& state) { run(state, Pass_World::worst); }
void BM_PassAssessBehind(benchmark::State& state) { run(state, Pass_World::behind); }
void BM_PassAssessSpread(benchmark::State& state) { run(state, Pass_World::spread); }

BENCHMARK(BM_PassAssessTypical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassAssessCrowded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassAssessWorst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassAssessBehind)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassAssessSpread)->Unit(benchmark::kMicrosecond);

}  // namespace
