// A whole memory walk of the sample scene at 10^4, 10^5 and 10^6 objects,
// beside a baseline measured in the same run on the same object graph: a
// minimal traversal that follows the same pointers and counts the objects
// per type with a standard hash set of addresses and a standard hash map
// keyed by type_index. Each iteration times both, in alternating order, so
// that the ratio holds while other work on the machine comes and goes.
//
// The whole walk is timed in its pieces (making the recorder, whose visited
// set has a fixed table of 204800 buckets, the walk, freeing it), and a
// second benchmark times the visited set alone on the walk's addresses. At
// the end a summary prints objects per second, the ratio to the baseline
// and the per-object cost at 10^6 against 10^4, with the targets.
//
// Run pinned to one core, with repetitions (the summary then takes medians):
//   taskset -c 2 qdu-bench-walk --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "QelObjects/ObjectModel.h"
#include "demo/SampleScene.h"
#include "recorder/RecordMemory.h"

namespace {

namespace O = Qel::Objects;
using QduDemo::SampleScene;
using Qel::Utilities::RecordMemory;

constexpr std::int64_t kSizes[] = {10'000, 100'000, 1'000'000};

// One scene per size, built once and shared by every benchmark of the run.
SampleScene& SceneOf(std::int64_t objects) {
  static std::map<std::int64_t, std::unique_ptr<SampleScene>> scenes;
  auto& scene = scenes[objects];
  if (!scene) scene = std::make_unique<SampleScene>(static_cast<std::uint64_t>(objects));
  return *scene;
}

// ---- The baseline. ------------------------------------------------------------

// Follows the pointers that the walkers follow, from the same root, and
// counts each object once per run-time type. An object is known by the
// address of its most derived part; a type's entry holds its count and how
// to follow its pointers, so one map look-up per object serves both.
class BaselineTraversal {
 public:
  BaselineTraversal() {
    Follows<O::ISpatialNode>([](BaselineTraversal& t, const O::ISpatialNode* root) {
      for (const O::Attachment* a = root->Attachments(); a; a = a->mNext) t.Visit(a);
    });
    Follows<O::Attachment>([](BaselineTraversal& t, const O::Attachment* a) {
      switch (a->mKind & O::Attachment::kKindBits) {
        case O::Attachment::kRefCountedData:
          t.Visit(a->RefCountedData());
          break;
        case O::Attachment::kDeleteData:
          t.Visit(a->IDeleteData());
          break;
        default:
          break;
      }
    });
    FollowsModel<float>();
    FollowsModel<double>();
    Follows<O::APrimitiveContext>(
        [](BaselineTraversal& t, const O::APrimitiveContext* c) { t.Visit(const_cast<O::APrimitiveContext*>(c)->Primitive()); });
    Follows<O::SinglePrimitiveIterator>(
        [](BaselineTraversal& t, const O::SinglePrimitiveIterator* i) { t.Visit(i->Primitive()); });
  }

  void Traverse(O::ISpatialNode* root) { Visit(root); }

  // Keeps the address of every visit, first or repeated, in visiting order.
  void LogVisits(std::vector<const void*>* visits) { mVisits = visits; }

  std::uint64_t Objects() const {
    std::uint64_t objects = 0;
    for (const auto& [type, entry] : mTypes) objects += entry.mObjects;
    return objects;
  }

 private:
  using Follow = void (*)(BaselineTraversal&, const void* object);
  struct TypeEntry {
    std::uint64_t mObjects = 0;
    Follow mFollow = nullptr;
  };

  // Registers how to follow a T's pointers: F is a lambda without captures,
  // which the stored function makes anew.
  template <class T, class F>
  void Follows(F) {
    mTypes[std::type_index(typeid(T))].mFollow = [](BaselineTraversal& t, const void* object) {
      F{}(t, static_cast<const T*>(object));
    };
  }

  template <class T>
  void FollowsModel() {
    const auto source = [](BaselineTraversal& t, const O::APrimitive* p) { t.Visit(p->Source()); };
    Follows<O::Point<T>>(source);
    Follows<O::Curve<T>>(source);
    Follows<O::Surface<T>>(source);
    Follows<O::Circle<T>>(source);
    Follows<O::CircleArc<T>>(source);
    Follows<O::BoundedPlane<T>>(source);
    Follows<O::Polyline<T>>([](BaselineTraversal& t, const O::Polyline<T>* p) {
      t.Visit(p->Source());
      t.VisitBuffer(p->Vertices().mData);
    });
    Follows<O::PointArray<T>>([](BaselineTraversal& t, const O::PointArray<T>* p) {
      t.Visit(p->Source());
      for (int i = p->mCount - 1; i >= 0; --i) t.Visit(p->mData[i].Source());
      t.VisitBuffer(p->mData);
    });
    Follows<O::Image<T>>([](BaselineTraversal& t, const O::Image<T>* image) {
      t.Visit(image->CurveModel());
      t.Visit(image->SurfaceModel());
      t.Visit(image->ImageAttr());
    });
    Follows<O::XPlaneSet<T>>([](BaselineTraversal& t, const O::XPlaneSet<T>* s) { t.VisitBuffer(s->DevicePlanes()); });
  }

  template <class T>
  void Visit(const T* object) {
    if (!object) return;
    const void* address = object;
    const std::type_info* type = &typeid(T);
    if constexpr (std::is_polymorphic_v<T>) {
      address = dynamic_cast<const void*>(object);
      type = &typeid(*object);
    }
    if (mVisits) mVisits->push_back(address);
    if (!mVisited.insert(address).second) return;
    TypeEntry& entry = mTypes[std::type_index(*type)];
    ++entry.mObjects;
    if (entry.mFollow) entry.mFollow(*this, address);
  }

  // A buffer that an object owns: one object of the element pointer type.
  template <class E>
  void VisitBuffer(const E* data) {
    if (!data) return;
    if (mVisits) mVisits->push_back(data);
    if (mVisited.insert(data).second) ++mTypes[std::type_index(typeid(E*))].mObjects;
  }

  std::unordered_set<const void*> mVisited;
  std::unordered_map<std::type_index, TypeEntry> mTypes;
  std::vector<const void*>* mVisits = nullptr;
};

// ---- Timings. -----------------------------------------------------------------

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A whole walk as a host makes it, timed in its three pieces: a new
// recorder, the walk, the recorder freed.
struct WalkTimes {
  double mMake = 0, mWalk = 0, mFree = 0;
  double Whole() const { return mMake + mWalk + mFree; }
};

WalkTimes TimeWholeWalk(SampleScene& scene, std::uint64_t& objects) {
  WalkTimes times;
  auto start = Clock::now();
  auto recorder = std::make_unique<RecordMemory>();
  times.mMake = Seconds(start);
  start = Clock::now();
  scene.Walk(recorder.get());
  times.mWalk = Seconds(start);
  objects = QduDemo::RecordedObjects(*recorder);
  start = Clock::now();
  recorder.reset();
  times.mFree = Seconds(start);
  return times;
}

double TimeBaseline(SampleScene& scene, std::uint64_t& objects) {
  const auto start = Clock::now();
  {
    BaselineTraversal traversal;
    traversal.Traverse(scene.Root());
    objects = traversal.Objects();
  }
  return Seconds(start);
}

void BM_WholeWalk(benchmark::State& state) {
  SampleScene& scene = SceneOf(state.range(0));
  WalkTimes walkTotal;
  double baselineSeconds = 0;
  std::uint64_t recorded = 0, counted = 0;
  bool walkFirst = true;
  for (auto _ : state) {
    WalkTimes walk;
    double baseline;
    if (walkFirst) {
      walk = TimeWholeWalk(scene, recorded);
      baseline = TimeBaseline(scene, counted);
    } else {
      baseline = TimeBaseline(scene, counted);
      walk = TimeWholeWalk(scene, recorded);
    }
    walkFirst = !walkFirst;
    state.SetIterationTime(walk.Whole());
    walkTotal.mMake += walk.mMake;
    walkTotal.mWalk += walk.mWalk;
    walkTotal.mFree += walk.mFree;
    baselineSeconds += baseline;
  }
  if (recorded != counted || recorded != scene.ObjectCount()) {
    state.SkipWithError("the walk and the baseline counted different objects");
    return;
  }
  const double iterations = static_cast<double>(state.iterations());
  const double objects = static_cast<double>(recorded) * iterations;
  state.SetItemsProcessed(static_cast<std::int64_t>(objects));  // per second of the whole walk
  state.counters["objects"] = static_cast<double>(recorded);
  state.counters["walk_ns_per_obj"] = walkTotal.Whole() * 1e9 / objects;
  state.counters["base_ns_per_obj"] = baselineSeconds * 1e9 / objects;
  state.counters["base_obj_per_s"] = objects / baselineSeconds;
  state.counters["ratio"] = walkTotal.Whole() / baselineSeconds;
  state.counters["make_ms"] = walkTotal.mMake * 1e3 / iterations;
  state.counters["free_ms"] = walkTotal.mFree * 1e3 / iterations;
}

// The visited set alone: the addresses of every visit of a walk of the
// scene, in visiting order, given to RecordMemory::AddVisited of a recorder
// made beforehand; beside them the same addresses into a standard hash set.
// How many buckets the addresses reach, and how long those grow, says why
// the set's cost per visit grows with the scene.
void BM_VisitedSet(benchmark::State& state) {
  SampleScene& scene = SceneOf(state.range(0));
  std::vector<const void*> visits;
  {
    BaselineTraversal traversal;
    traversal.LogVisits(&visits);
    traversal.Traverse(scene.Root());
  }
  double recorderSeconds = 0, standardSeconds = 0;
  int usedBuckets = 0, longestBucket = 0;
  for (auto _ : state) {
    auto recorder = std::make_unique<RecordMemory>();
    auto start = Clock::now();
    for (const void* address : visits) benchmark::DoNotOptimize(recorder->AddVisited(address));
    const double seconds = Seconds(start);
    recorderSeconds += seconds;
    state.SetIterationTime(seconds);

    usedBuckets = longestBucket = 0;
    for (int b = 0; b < recorder->mVisited.mBucketCount; ++b) {
      const int count = recorder->mVisited.mBuckets[b].mCount;
      usedBuckets += count > 0;
      longestBucket = std::max(longestBucket, count);
    }
    recorder.reset();

    start = Clock::now();
    {
      std::unordered_set<const void*> standard;
      for (const void* address : visits) benchmark::DoNotOptimize(standard.insert(address).second);
    }
    standardSeconds += Seconds(start);
  }
  const double visitCount = static_cast<double>(visits.size()) * static_cast<double>(state.iterations());
  state.counters["visits"] = static_cast<double>(visits.size());
  state.counters["set_ns_per_visit"] = recorderSeconds * 1e9 / visitCount;
  state.counters["std_ns_per_visit"] = standardSeconds * 1e9 / visitCount;
  state.counters["used_buckets"] = usedBuckets;
  state.counters["longest_bucket"] = longestBucket;
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t size : kSizes) b->Arg(size);
}

BENCHMARK(BM_WholeWalk)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisitedSet)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- The summary. -------------------------------------------------------------

// Keeps each benchmark's counters and time, preferring the median of the
// repetitions when there are any, and prints the comparison at the end.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      Result& result = mResults[run.run_name.function_name + "/" + run.run_name.args];
      if (result.mMedian && !median) continue;
      result.mMedian = median;
      result.mMilliseconds = run.GetAdjustedRealTime() * MillisecondsPer(run.time_unit);
      for (const auto& [name, counter] : run.counters) result.mCounters[name] = counter.value;
      if (median) mSawMedians = true;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    PrintSummary();
  }

 private:
  struct Result {
    bool mMedian = false;
    double mMilliseconds = 0;
    std::map<std::string, double> mCounters;
  };

  static double MillisecondsPer(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1e-6;
      case benchmark::kMicrosecond:
        return 1e-3;
      case benchmark::kMillisecond:
        return 1.0;
      default:
        return 1e3;
    }
  }

  const Result* Find(const std::string& name) const {
    const auto found = mResults.find(name);
    return found == mResults.end() ? nullptr : &found->second;
  }

  static const char* Verdict(bool met) { return met ? "met" : "NOT met"; }

  void PrintSummary() const {
    std::FILE* out = stdout;
    std::fprintf(out, "\nWhole walk of the sample scene against the baseline (%s):\n",
                 mSawMedians ? "medians of the repetitions" : "one run each; add --benchmark_repetitions=5");
    std::fprintf(out, "%10s %12s %14s %12s %14s %8s\n", "objects", "walk ns/obj", "walk obj/s", "base ns/obj",
                 "base obj/s", "ratio");
    const Result* walks[std::size(kSizes)] = {};
    for (std::size_t i = 0; i < std::size(kSizes); ++i) {
      walks[i] = Find("BM_WholeWalk/" + std::to_string(kSizes[i]));
      if (!walks[i]) continue;
      const auto& c = walks[i]->mCounters;
      std::fprintf(out, "%10.0f %12.1f %14.3g %12.1f %14.3g %8.2f\n", c.at("objects"), c.at("walk_ns_per_obj"),
                   1e9 / c.at("walk_ns_per_obj"), c.at("base_ns_per_obj"), c.at("base_obj_per_s"), c.at("ratio"));
    }
    if (walks[1]) {
      const double ratio = walks[1]->mCounters.at("ratio");
      std::fprintf(out, "Walk against baseline per object at 10^5: %.2f (target at most 2: %s)\n", ratio,
                   Verdict(ratio <= 2.0));
    }
    if (walks[0] && walks[2]) {
      const double walkGrowth = walks[2]->mCounters.at("walk_ns_per_obj") / walks[0]->mCounters.at("walk_ns_per_obj");
      const double baseGrowth = walks[2]->mCounters.at("base_ns_per_obj") / walks[0]->mCounters.at("base_ns_per_obj");
      std::fprintf(out, "Per-object cost at 10^6 against 10^4: walk %.2f (target at most 1.5: %s), baseline %.2f\n",
                   walkGrowth, Verdict(walkGrowth <= 1.5), baseGrowth);
    }

    std::fprintf(out,
                 "\nWhere a whole walk's time goes: making the recorder (its visited set is a fixed\n"
                 "table of 204800 buckets), the walk, freeing it; and the visited set alone, given the\n"
                 "walk's addresses in order, beside a standard hash set given the same:\n");
    std::fprintf(out, "%10s %9s %9s %9s %10s %10s %9s %9s %8s\n", "objects", "make ms", "walk ms", "free ms",
                 "set ns/vis", "std ns/vis", "set share", "buckets", "longest");
    for (std::size_t i = 0; i < std::size(kSizes); ++i) {
      const Result* set = Find("BM_VisitedSet/" + std::to_string(kSizes[i]));
      if (!walks[i] || !set) continue;
      const auto& w = walks[i]->mCounters;
      const auto& v = set->mCounters;
      const double wholeMs = walks[i]->mMilliseconds;
      const double setMs = v.at("set_ns_per_visit") * v.at("visits") * 1e-6;
      std::fprintf(out, "%10.0f %9.2f %9.2f %9.2f %10.1f %10.1f %8.0f%% %9.0f %8.0f\n", w.at("objects"),
                   w.at("make_ms"), wholeMs - w.at("make_ms") - w.at("free_ms"), w.at("free_ms"),
                   v.at("set_ns_per_visit"), v.at("std_ns_per_visit"), 100.0 * setMs / wholeMs,
                   v.at("used_buckets"), v.at("longest_bucket"));
    }
    std::fprintf(out,
                 "(set share: the visited set's time as a share of the whole walk; buckets: of the 204800,\n"
                 " those that hold an address; longest: addresses in the fullest bucket)\n");
  }

  std::map<std::string, Result> mResults;
  bool mSawMedians = false;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
