// The recorder's visited set against a standard hash set of addresses, on the
// same addresses in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <unordered_set>
#include <vector>

#include "recorder/RecordMemory.h"

namespace {

// Each object is its own heap block of four doubles, so the addresses are distinct and spread as
// the allocator places them. The doubles stay uninitialised because only the addresses are used.
// The vector must outlive the sets that hold them, or a freed address could come back as a
// duplicate.
std::vector<std::unique_ptr<double[]>> MakeObjects(std::size_t n) {
  std::vector<std::unique_ptr<double[]>> objects;
  objects.reserve(n);
  for (std::size_t i = 0; i < n; ++i) objects.emplace_back(new double[4]);
  return objects;
}

void BM_AddVisited(benchmark::State& state) {
  auto objects = MakeObjects(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // Made inside the timed loop, so each pass starts empty and its cost includes building and
    // freeing the recorder, as the baseline's does for its set.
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

namespace {

// The recorder's work per walked object (visit, push, pop, record) on objects
// of a few dozen types, beside the per-object work of a minimal traversal
// that counts objects per type in standard containers.
struct Fake {
  const char* name;
  const std::type_info* type;
};

template <int I>
struct Tag {};

template <int... I>
std::vector<Fake> MakeTypes(std::integer_sequence<int, I...>) {
  return {Fake{rtti::ReadableNameOf<Tag<I>>(), &typeid(Tag<I>)}...};
}

void BM_RecordVisit(benchmark::State& state) {
  const auto types = MakeTypes(std::make_integer_sequence<int, 40>{});
  auto objects = MakeObjects(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    Qel::Utilities::RecordMemory recorder;
    // This name stays pushed for the whole pass, so each object's push and pop happen one level
    // above it.
    recorder.Push(types[0].name);
    std::size_t i = 0;
    for (auto& o : objects) {
      // Types rotate from object to object: with 40 types, object 41 gets types[1], so neighbours
      // never share one.
      const Fake& t = types[i++ % types.size()];
      const bool first = recorder.AddVisited(o.get());
      if (first) {
        recorder.Push(t.name);
        recorder.Pop();
      }
      // Runs after the pop and for repeats too, with first telling them apart; 32 is the bytes of
      // four 8-byte doubles.
      recorder.RecordObject(t.name, t.name, 32, 32, first);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RecordVisitBaseline(benchmark::State& state) {
  const auto types = MakeTypes(std::make_integer_sequence<int, 40>{});
  auto objects = MakeObjects(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::unordered_set<const void*> visited;
    std::unordered_map<std::type_index, std::uint64_t> counts;
    std::size_t i = 0;
    for (auto& o : objects) {
      const Fake& t = types[i++ % types.size()];
      // Only a first insertion counts; 10000 distinct addresses over 40 types leave 250 in each
      // entry.
      if (visited.insert(o.get()).second) ++counts[std::type_index(*t.type)];
    }
    benchmark::DoNotOptimize(counts);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_RecordVisit)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordVisitBaseline)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
