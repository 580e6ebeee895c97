// The recorder's visited set against a standard hash set of addresses, on the
// same addresses in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "recorder/RecordMemory.h"

namespace {

std::vector<std::unique_ptr<double[]>> MakeObjects(std::size_t n) {
  std::vector<std::unique_ptr<double[]>> objects;
  objects.reserve(n);
  for (std::size_t i = 0; i < n; ++i) objects.emplace_back(new double[4]);
  return objects;
}

void BM_AddVisited(benchmark::State& state) {
  auto objects = MakeObjects(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    Qel::Utilities::RecordMemory recorder;
    for (auto& o : objects) benchmark::DoNotOptimize(recorder.AddVisited(o.get()));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdUnorderedSetBaseline(benchmark::State& state) {
  auto objects = MakeObjects(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::unordered_set<const void*> visited;
    for (auto& o : objects) benchmark::DoNotOptimize(visited.insert(o.get()).second);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_AddVisited)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdUnorderedSetBaseline)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
