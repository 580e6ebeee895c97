// The deepest nesting that a walk survives, and what one level of it costs
// on the stack. A walk recurses once per nesting level of first visits (the
// walk of an object reached by dynamic type runs inside the walk of its
// referrer), so two chains measure it:
//
//   cells        binary-partition cells, each holding the next as its first
//                child, walked from the first cell;
//   occurrences  occurrences, each the parent of the one before, walked from
//                the deepest, which walks its parent's whole ascent first.
//
// Every try walks a chain of a given length in a child process of its own
// (fork), on a thread whose stack has the size measured, so that a try that
// overflows the stack ends the child alone. The deepest length that survives
// is found by doubling, then by bisection. The cost per level is the
// difference of the two stacks over the difference of their depths, which
// leaves out what the thread and the walk's start take once.
//
// Plain program, no arguments: prints a table of both chains on an 8 MiB and
// a 1 MiB stack.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <memory>

#include "QelGraphics/GraphicsModel.h"
#include "recorder/RecordMemory.h"
#include "walkers/ThreadStackSupport.h"
#include "walkers/Walkers.h"

namespace {

namespace G = Qel::Graphics;
using Qel::Utilities::RecordMemory;
using Qel::Utilities::WalkObjectImpl;

constexpr std::size_t kMiB = 1024 * 1024;
// No stack measured here holds this many levels (some tens of bytes each).
constexpr int kLongestChain = 1 << 20;

// A chain of up to kLongestChain objects of T, each linked to the next by
// Link; a chain of n is the last n of them, so the end is the same for all.
template <class T, void (*Link)(T& object, T* next)>
class Chain {
 public:
  Chain() : mObjects(new T[kLongestChain]) {
    for (int i = 0; i + 1 < kLongestChain; ++i) Link(mObjects[i], &mObjects[i + 1]);
  }
  T* OfLength(int n) { return &mObjects[kLongestChain - n]; }

 private:
  std::unique_ptr<T[]> mObjects;
};

void LinkCell(G::BSPCell& cell, G::BSPCell* next) { cell.mFirstChild = next; }
void LinkOccurrence(G::Occurrence& occurrence, G::Occurrence* parent) { occurrence.SetParent(parent); }

// Whether a walk of `root` as a T ends on a stack of `stackBytes`, tried in a
// child process whose output is dropped (a sanitizer reports the overflow).
template <class T>
bool Survives(T* root, std::size_t stackBytes) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    auto recorder = std::make_unique<RecordMemory>();
    const bool ran = QduTest::RunOnStackOf(
        stackBytes, [&] { WalkObjectImpl<T>::DefaultWalker.Walk(root, recorder.get()); });
    _exit(ran ? 0 : 2);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The longest chain that survives, or -1 when even one object does not;
// kLongestChain when that survives too.
template <class T, class C>
int DeepestSurvived(C& chain, std::size_t stackBytes) {
  if (!Survives(chain.OfLength(1), stackBytes)) return -1;
  int survived = 1;
  int failed = 1024;
  while (Survives(chain.OfLength(failed), stackBytes)) {
    survived = failed;
    if (failed == kLongestChain) return kLongestChain;
    failed *= 2;
  }
  while (failed - survived > 1) {
    const int middle = survived + (failed - survived) / 2;
    (Survives(chain.OfLength(middle), stackBytes) ? survived : failed) = middle;
  }
  return survived;
}

template <class T, class C>
void Measure(const char* name, C& chain) {
  const std::size_t large = 8 * kMiB;
  const std::size_t small = 1 * kMiB;
  const int deepLarge = DeepestSurvived<T>(chain, large);
  const int deepSmall = DeepestSurvived<T>(chain, small);
  std::printf("%-12s %10d %10d", name, deepLarge, deepSmall);
  if (deepLarge > deepSmall && deepSmall > 0) {
    std::printf(" %14.1f\n", static_cast<double>(large - small) / (deepLarge - deepSmall));
  } else {
    std::printf(" %14s\n", "-");
  }
}

}  // namespace

int main() {
  std::printf("deepest nesting that a walk survives (levels), and stack bytes per level\n");
  std::printf("%-12s %10s %10s %14s\n", "chain", "8 MiB", "1 MiB", "bytes/level");
  {
    Chain<G::BSPCell, LinkCell> cells;
    Measure<G::BSPCell>("cells", cells);
  }
  {
    Chain<G::Occurrence, LinkOccurrence> occurrences;
    Measure<G::Occurrence>("occurrences", occurrences);
  }
  return 0;
}
