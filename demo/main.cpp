// Demo host: builds a few objects of the platform's types, walks them with the
// library's exported walkers and prints what the recorder accumulated.
#include <cstdio>
#include <vector>

#include "walkers/Walkers.h"

using namespace Qel::Utilities;

int main() {
  std::vector<Qel::mat4<double>> matrices(3);
  Qel::Objects::HeapOperators heap;

  RecordMemory recorder;
  for (auto& m : matrices) WalkObjectImpl<Qel::mat4<double>>::DefaultWalker.Walk(&m, &recorder);
  WalkObjectImpl<Qel::mat4<double>>::DefaultWalker.Walk(&matrices[0], &recorder);  // a second reference
  WalkObjectImpl<Qel::Objects::HeapOperators>().Walk(&heap, &recorder);

  std::printf("%-40s %-40s %8s %8s %8s\n", "type", "reached as", "bytes", "objects", "refs");
  for (int i = recorder.mTypes.mCount - 1; i >= 0; --i) {
    const auto* type = recorder.mTypes.GetAt(i);
    auto it = type->mValue->mResolved.GetIterator();
    while (it.Next()) {
      const auto& r = it.Current();
      std::printf("%-40s %-40s %8llu %8llu %8llu\n", type->mKey, r.mKey,
                  static_cast<unsigned long long>(r.mValue.mSize), static_cast<unsigned long long>(r.mValue.mCount),
                  static_cast<unsigned long long>(r.mValue.mRefCount));
    }
  }
  return 0;
}
