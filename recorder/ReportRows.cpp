// The rows the reports of RecordMemory share.
#include "recorder/ReportRows.h"

#include <cstdlib>

namespace Qel::Utilities::ReportRows {

// A type reached through one static name with 2 objects and through another with 3 gives one row
// of 5.
Row SumRow(const char* name, RecordMemory::TypeData* data, bool withElementSizes) {
  Row row;
  row.mName = name;
  row.mData = data;
  if (!data) return row;
  for (int j = data->mResolved.mCount - 1; j >= 0; --j) {
    const auto* entry = data->mResolved.GetAt(j);
    if (!entry) continue;
    row.mSize += entry->mValue.mSize;
    row.mCount += entry->mValue.mCount;
    row.mRefCount += entry->mValue.mRefCount;
    if (withElementSizes) row.mElementSize = entry->mValue.mElementSize;  // index 0 comes last
  }
  return row;
}

void Sort(Rows& rows, int (*compare)(const void*, const void*)) {
  // qsort moves rows as raw bytes, which suits Row's plain pointers and integers, and promises no
  // order between rows that compare equal.
  if (rows.mCount > 1) std::qsort(rows.mData, static_cast<std::size_t>(rows.mCount), sizeof(Row), compare);
}

}  // namespace Qel::Utilities::ReportRows
