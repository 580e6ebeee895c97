// The scene browser's response to a user who opens a node of 10^2, 10^3 and
// 10^4 children and selects one of them: with the dialog shown in its
// desktop window (GTK, on an Xvfb server of the benchmark's own) against the
// headless stand-in alone, measured in the same run; the ratios are printed
// at the end. Each iteration shows a new dialog on the scene (not timed),
// then opens the root item and selects its middle child, and, on the
// desktop, lets the toolkit do all the work that this left pending (rows
// measured, the window drawn) before the clock stops.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <stdlib.h>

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

void ExpandAndSelect(benchmark::State& state, IPresenter* presenter) {
  const int count = static_cast<int>(state.range(0));
  Scene& scene = SceneOf(count);
  SetPresenter(presenter);
  CWnd host;
  host.CreateEx(0, nullptr, L"Host", WS_POPUP, RECT{0, 0, 800, 600}, nullptr, 0);
  for (auto _ : state) {
    state.PauseTiming();
    auto* root = new SceneNode(nullptr);
    root->Name(Qel::Objects::Intern(L"World"));
    root->QelEntity(&scene.root);
    root->WorldIterator(scene.root.WorldIterator());
    auto dialog = std::make_unique<SceneBrowserDlg>(root, &host);
    dialog->ShowWindow(SW_SHOW);
    if (presenter) DrainDesktop();
    HWND tree = ::GetDlgItem(dialog->GetSafeHwnd(), Qel::Utilities::IDC_BROWSER_TREE);
    HTREEITEM rootItem = TreeChildren(tree, TVI_ROOT).at(0);
    state.ResumeTiming();

    Expand(tree, rootItem);
    HTREEITEM middle = reinterpret_cast<HTREEITEM>(
        ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(rootItem)));
    for (int i = 0; i < count / 2; ++i)
      middle = reinterpret_cast<HTREEITEM>(
          ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(middle)));
    Select(tree, middle);
    if (presenter) DrainDesktop();

    state.PauseTiming();
    if (ListRowCount(::GetDlgItem(dialog->GetSafeHwnd(), Qel::Utilities::IDC_PROPERTY_LIST)) != 11)
      state.SkipWithError("the selected node's rows are not listed");
    dialog.reset();
    if (presenter) DrainDesktop();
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

BENCHMARK(BM_ExpandAndSelectHeadless)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ExpandAndSelectDesktop)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The console report, then each desktop time over the headless time for the
// same count of children.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.benchmark_name();
      const bool desktop = name.find("Desktop") != std::string::npos;
      const std::string count =
          name.substr(name.find('/') + 1, name.find('/', name.find('/') + 1) - name.find('/') - 1);
      (desktop ? mDesktop : mHeadless)[std::stoi(count)] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    for (const auto& [count, headless] : mHeadless) {
      auto desktop = mDesktop.find(count);
      if (desktop == mDesktop.end() || headless <= 0) continue;
      char line[160];
      std::snprintf(line, sizeof line, "desktop / headless, %d children: %.1f (%.3f ms against %.3f ms)\n", count,
                    desktop->second / headless, desktop->second, headless);
      out << line;
    }
    out.flush();
  }

 private:
  std::map<int, double> mHeadless, mDesktop;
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
