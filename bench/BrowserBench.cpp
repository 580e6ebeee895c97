// The scene browser's response to a user who opens a node of 10^2, 10^3 and
// 10^4 children and selects one of them: with the dialog shown in its
// desktop window (GTK, on an Xvfb server of the benchmark's own) against the
// headless stand-in alone, measured in the same run; the ratios are printed
// at the end. Each iteration shows a new dialog on the scene (not timed),
// then opens the root item and selects its middle child, and, on the
// desktop, lets the toolkit do all the work that this left pending (rows
// measured, the window drawn) before the clock stops.
//
// Headless, and in the same run: the opening at 10^5 children as well; the
// destruction of such a dialog, which lets go of every node its opening
// made; a small dialog's opening, view switch and destruction, alone and
// beside a dialog that shows 10^5 opened children; and the heap in use
// before, while and after such dialogs live. The summary compares them with
// their targets.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <malloc.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "MFC/AfxWin.h"
#include "QelGraphics/GraphicsModel.h"
#include "Windows/Desktop.h"
#include "Windows/User.h"
#include "browser/SceneBrowserDlg.h"
#include "support/VirtualDisplay.h"

namespace {

using Qel::Utilities::SceneBrowserDlg;
using Qel::Utilities::SceneNode;
using namespace Win32StandIn;

Win32StandIn::IPresenter* gDesktop = nullptr;

// A root over `count` render nodes, made once per count.
struct Scene {
  Qel::Objects::ISpatialNode root;
  std::vector<std::unique_ptr<Qel::Graphics::ARenderNode>> children;

  explicit Scene(int count) {
    for (int i = 0; i < count; ++i) {
      children.push_back(std::make_unique<Qel::Graphics::ARenderNode>());
      children.back()->SetWorldBox(i, 0, 0, i + 1, 1, 1);
      root.AddSpatialChild(children.back().get());
    }
  }
};

Scene& SceneOf(int count) {
  static std::map<int, std::unique_ptr<Scene>> scenes;
  auto& scene = scenes[count];
  if (!scene) scene = std::make_unique<Scene>(count);
  return *scene;
}

void DrainDesktop() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// A dialog shown on a new root over the scene's root node.
struct ShownDialog {
  ShownDialog(Scene& scene, CWnd& host, IPresenter* presenter) : presenter(presenter) {
    auto* root = new SceneNode(nullptr);
    root->Name(Qel::Objects::Intern(L"World"));
    root->QelEntity(&scene.root);
    root->WorldIterator(scene.root.WorldIterator());
    dialog = std::make_unique<SceneBrowserDlg>(root, &host);
    dialog->ShowWindow(SW_SHOW);
    if (presenter) DrainDesktop();
    tree = ::GetDlgItem(dialog->GetSafeHwnd(), Qel::Utilities::IDC_BROWSER_TREE);
  }
  HTREEITEM RootItem() const { return TreeChildren(tree, TVI_ROOT).at(0); }
  // Opens the root item and selects its middle child, as a user does.
  void OpenAndSelect(int count) {
    HTREEITEM rootItem = RootItem();
    Expand(tree, rootItem);
    HTREEITEM middle = reinterpret_cast<HTREEITEM>(
        ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(rootItem)));
    for (int i = 0; i < count / 2; ++i)
      middle = reinterpret_cast<HTREEITEM>(
          ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(middle)));
    Select(tree, middle);
    if (presenter) DrainDesktop();
  }
  bool Listed() const {
    return ListRowCount(::GetDlgItem(dialog->GetSafeHwnd(), Qel::Utilities::IDC_PROPERTY_LIST)) == 11;
  }
  void Close() {
    dialog.reset();
    if (presenter) DrainDesktop();
  }

  IPresenter* presenter;
  std::unique_ptr<SceneBrowserDlg> dialog;
  HWND tree = nullptr;
};

// The host window that the dialogs are made for.
CWnd& HostWindow() {
  static CWnd* const host = [] {
    auto* window = new CWnd;
    window->CreateEx(0, nullptr, L"Host", WS_POPUP, RECT{0, 0, 800, 600}, nullptr, 0);
    return window;
  }();
  return *host;
}

double Seconds(std::chrono::steady_clock::duration elapsed) {
  return std::chrono::duration<double>(elapsed).count();
}

// Before anything is timed or weighed: the labels of every scene size, which
// the foundation interns for the life of the process, made by the host's own
// expansions and deleted again, and two small dialogs at once, so that the
// windowing stand-in's tables have grown to what two dialogs need.
void WarmUp() {
  static const bool warm = [] {
    SetPresenter(nullptr);
    for (int count = 100; count <= 100000; count *= 10) {
      SceneNode root(nullptr);
      root.WorldIterator(SceneOf(count).root.WorldIterator());
      root.ExpandChild(root.WorldIterator(), true);
      for (int i = 0; i < root.ChildCount(); ++i) {
        SceneNode* child = root.Children().mData[i];
        for (int j = 0; j < child->Attributes().mCount; ++j) delete child->Attributes().mData[j];
        child->Attributes().mCount = 0;
        delete child;
      }
      root.Children().mCount = 0;
    }
    ShownDialog first(SceneOf(100), HostWindow(), nullptr);
    ShownDialog second(SceneOf(100), HostWindow(), nullptr);
    first.OpenAndSelect(100);
    second.OpenAndSelect(100);
    return true;
  }();
  (void)warm;
}

void ExpandAndSelect(benchmark::State& state, IPresenter* presenter) {
  const int count = static_cast<int>(state.range(0));
  Scene& scene = SceneOf(count);
  WarmUp();
  SetPresenter(presenter);
  for (auto _ : state) {
    state.PauseTiming();
    ShownDialog shown(scene, HostWindow(), presenter);
    state.ResumeTiming();

    shown.OpenAndSelect(count);

    state.PauseTiming();
    if (!shown.Listed()) state.SkipWithError("the selected node's rows are not listed");
    shown.Close();
    state.ResumeTiming();
  }
  SetPresenter(nullptr);
  state.counters["children"] = count;
}

void BM_ExpandAndSelectHeadless(benchmark::State& state) { ExpandAndSelect(state, nullptr); }

void BM_ExpandAndSelectDesktop(benchmark::State& state) {
  if (!gDesktop) {
    state.SkipWithError("no desktop: Xvfb or the toolkit cannot start");
    return;
  }
  ExpandAndSelect(state, gDesktop);
}

// The destruction of a dialog whose root item is opened with a child
// selected, headless; the opening and selection are not timed.
void BM_DestroyHeadless(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Scene& scene = SceneOf(count);
  WarmUp();
  for (auto _ : state) {
    state.PauseTiming();
    ShownDialog shown(scene, HostWindow(), nullptr);
    shown.OpenAndSelect(count);
    state.ResumeTiming();
    shown.Close();
  }
  state.counters["children"] = count;
}

// A small dialog (100 children) opened with a child selected, switched to
// the spatial view and destroyed, headless, alone or beside a dialog that
// shows `beside` opened children; each phase timed on its own, the time of
// an iteration their sum.
constexpr int kSmall = 100;

void BM_SmallDialogBeside(benchmark::State& state) {
  const int beside = static_cast<int>(state.range(0));
  WarmUp();
  std::unique_ptr<ShownDialog> large;
  if (beside > 0) {
    large = std::make_unique<ShownDialog>(SceneOf(beside), HostWindow(), nullptr);
    large->OpenAndSelect(beside);
  }
  Scene& scene = SceneOf(kSmall);
  double open = 0, rebuild = 0, destroy = 0;
  for (auto _ : state) {
    ShownDialog shown(scene, HostWindow(), nullptr);
    const auto start = std::chrono::steady_clock::now();
    shown.OpenAndSelect(kSmall);
    const auto opened = std::chrono::steady_clock::now();
    Click(::GetDlgItem(shown.dialog->GetSafeHwnd(), Qel::Utilities::IDC_SPATIAL_RADIO));
    const auto switched = std::chrono::steady_clock::now();
    shown.Close();
    const auto closed = std::chrono::steady_clock::now();
    open += Seconds(opened - start);
    rebuild += Seconds(switched - opened);
    destroy += Seconds(closed - switched);
    state.SetIterationTime(Seconds(closed - start));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["beside"] = beside;
  state.counters["open_us"] = open / n * 1e6;
  state.counters["switch_us"] = rebuild / n * 1e6;
  state.counters["destroy_us"] = destroy / n * 1e6;
}

std::int64_t HeapInUse() { return static_cast<std::int64_t>(mallinfo2().uordblks); }

// The heap in use before a dialog of `count` children and a small one are
// made, while both are opened with a child selected, and after both are
// destroyed: the first time the process opens so many, since what grows
// for them and is kept would not show in a later round.
void BM_HeapHeadless(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Scene& scene = SceneOf(count);
  Scene& small = SceneOf(kSmall);
  WarmUp();
  std::int64_t before = 0, during = 0, after = 0;
  for (auto _ : state) {
    before = HeapInUse();
    {
      ShownDialog large(scene, HostWindow(), nullptr);
      large.OpenAndSelect(count);
      ShownDialog shown(small, HostWindow(), nullptr);
      shown.OpenAndSelect(kSmall);
      during = HeapInUse();
    }
    after = HeapInUse();
  }
  state.counters["children"] = count;
  state.counters["open_MB"] = static_cast<double>(during - before) / 1e6;
  state.counters["kept_bytes"] = static_cast<double>(after - before);
}

// The heap first, before any other benchmark has opened a large dialog.
BENCHMARK(BM_HeapHeadless)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandAndSelectHeadless)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ExpandAndSelectDesktop)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DestroyHeadless)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallDialogBeside)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The console report, then the summary: each desktop time over the headless
// time for the same count of children, and the headless targets.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      Result& result = mResults[run.run_name.function_name][std::stoi(run.run_name.args)];
      result.mMilliseconds = run.GetAdjustedRealTime() * MillisecondsPer(run.time_unit);
      for (const auto& [name, counter] : run.counters) result.mCounters[name] = counter.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::FILE* out = stdout;
    std::fflush(out);
    const auto& headless = mResults["BM_ExpandAndSelectHeadless"];
    for (const auto& [count, desktop] : mResults["BM_ExpandAndSelectDesktop"]) {
      auto alone = headless.find(count);
      if (alone == headless.end() || alone->second.mMilliseconds <= 0) continue;
      std::fprintf(out, "desktop / headless, %d children: %.1f (%.3f ms against %.3f ms)\n", count,
                   desktop.mMilliseconds / alone->second.mMilliseconds, desktop.mMilliseconds,
                   alone->second.mMilliseconds);
    }

    std::fprintf(out, "\nHeadless, against the targets:\n");
    auto perChild = [&](int count) {
      auto found = headless.find(count);
      return found == headless.end() ? 0.0 : found->second.mMilliseconds * 1e3 / count;
    };
    if (perChild(1000) > 0 && perChild(100000) > 0) {
      const double growth = perChild(100000) / perChild(1000);
      std::fprintf(out,
                   "Opening and selecting, per child at 10^5 against 10^3: %.2f (%.2f us against %.2f us; target at "
                   "most 1.8: %s)\n",
                   growth, perChild(100000), perChild(1000), Verdict(growth <= 1.8));
    }
    for (const auto& [count, destroy] : mResults["BM_DestroyHeadless"]) {
      auto opened = headless.find(count);
      if (opened == headless.end()) continue;
      const double ratio = destroy.mMilliseconds / opened->second.mMilliseconds;
      std::fprintf(out, "Destroying the dialog against opening it, %d children: %.2f (%.2f ms against %.2f ms; "
                   "target at most 1: %s)\n",
                   count, ratio, destroy.mMilliseconds, opened->second.mMilliseconds, Verdict(ratio <= 1.0));
    }
    for (const auto& [beside, small] : mResults["BM_SmallDialogBeside"]) {
      const auto& c = small.mCounters;
      const double open = c.at("open_us");
      std::fprintf(out,
                   "A dialog of %d children beside one that shows %d: switch / open %.2f, destroy / open %.2f (open "
                   "%.1f us, switch %.1f us, destroy %.1f us; target under 100: %s)\n",
                   kSmall, beside, c.at("switch_us") / open, c.at("destroy_us") / open, open, c.at("switch_us"),
                   c.at("destroy_us"), Verdict(c.at("switch_us") < 100 * open && c.at("destroy_us") < 100 * open));
    }
    for (const auto& [count, heap] : mResults["BM_HeapHeadless"]) {
      const double kept = heap.mCounters.at("kept_bytes");
      std::fprintf(out,
                   "Heap in use once dialogs of %d and %d children are closed, against before they were made: %+.0f "
                   "bytes (%.1f MB while they were open; target 0: %s)\n",
                   count, kSmall, kept, heap.mCounters.at("open_MB"), Verdict(kept <= 0));
    }
    std::fflush(out);
  }

 private:
  struct Result {
    double mMilliseconds = 0;
    std::map<std::string, double> mCounters;
  };

  static double MillisecondsPer(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond: return 1e-6;
      case benchmark::kMicrosecond: return 1e-3;
      case benchmark::kMillisecond: return 1.0;
      default: return 1e3;
    }
  }
  static const char* Verdict(bool met) { return met ? "met" : "NOT met"; }

  std::map<std::string, std::map<int, Result>> mResults;
};

}  // namespace

int main(int argc, char** argv) {
  // The server first: the toolkit opens the display it names.
  QduTest::VirtualDisplay display;
  ::setenv("NO_AT_BRIDGE", "1", 1);
  gDesktop = display.Ready() ? DesktopPresenter() : nullptr;
  if (!gDesktop)
    std::fprintf(stderr, "no desktop window: %s\n",
                 display.Ready() ? "the toolkit cannot open the display" : display.Problem().c_str());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
