// RecordMemory's table report and its report file.
#include <cerrno>
#include <string>

#include "QelDevices/Services.h"
#include "recorder/RecordMemory.h"
#include "recorder/ReportRows.h"
#include "recorder/WholeFile.h"

namespace Qel::Utilities {

using ReportRows::AppendFormatted;
using ReportRows::Text;

namespace {

// Gathers the rows of the table or the file, one per type read by index from
// the last to the first, sorts them by ascending bytes and starts the text
// with the line of totals.
void StartTable(const RecordMemory& recorder, ReportRows::Rows& rows, Qel::Objects::StringBuilderA& text,
                bool withElementSizes, int (*compare)(const void*, const void*), const char* lineEnd) {
  std::uint64_t bytes = 0, objects = 0, references = 0;
  for (int i = recorder.mTypes.mCount - 1; i >= 0; --i) {
    const auto* entry = recorder.mTypes.GetAt(i);
    if (!entry) continue;
    const ReportRows::Row row = ReportRows::SumRow(entry->mKey, entry->mValue, withElementSizes);
    bytes += row.mSize;
    objects += row.mCount;
    references += row.mRefCount;
    rows.Add(row);
  }
  ReportRows::Sort(rows, compare);
  AppendFormatted(text, "%s\t%lld\t%lld\t%lld%s", "Total", static_cast<long long>(bytes),
                  static_cast<long long>(objects), static_cast<long long>(references), lineEnd);
}

}  // namespace

int RecordMemory::CompareResults(const void* a, const void* b) {
  const std::uint64_t x = static_cast<const SortTypeResults*>(a)->mSize;
  const std::uint64_t y = static_cast<const SortTypeResults*>(b)->mSize;
  return x > y ? 1 : x < y ? -1 : 0;
}

Qel::Objects::KStringA RecordMemory::GetResults() const {
  ReportRows::Rows rows(mTypes.mCount);
  Qel::Objects::StringBuilderA text(256);
  StartTable(*this, rows, text, false, &CompareResults, "\r\n");
  for (int i = rows.mCount - 1; i >= 0; --i) {
    const SortTypeResults& row = rows.mData[i];
    AppendFormatted(text, "%s\t%lld\t%lld\t%lld", Text(row.mName), static_cast<long long>(row.mSize),
                    static_cast<long long>(row.mCount), static_cast<long long>(row.mRefCount));
    if (row.mData) {
      // The other static names: the first continues the row's line, each
      // further one stands on a line of its own under the fifth column.
      const char* separator = "\t";
      for (int j = row.mData->mResolved.mCount - 1; j >= 0; --j) {
        const auto* entry = row.mData->mResolved.GetAt(j);
        if (!entry || Qel::Objects::_StringHasher<char>::Equal(entry->mKey, row.mName)) continue;
        AppendFormatted(text, "%s%s\t%lld", separator, Text(entry->mKey),
                        static_cast<long long>(entry->mValue.mCount));
        separator = "\r\n\t\t\t\t";
      }
    }
    text.Add(L"\r\n");
  }
  return Qel::Objects::KStringA(text.Text());
}

bool RecordMemory::DumpResultsToFile(const Qel::Objects::KString& path) const {
  if (!static_cast<const wchar_t*>(path)) {
    errno = EINVAL;
    return false;
  }

  ReportRows::Rows rows(mTypes.mCount);
  Qel::Objects::StringBuilderA text(256);
  StartTable(*this, rows, text, true, &CompareResults, "\n");
  for (int i = rows.mCount - 1; i >= 0; --i) {
    const SortTypeResults& row = rows.mData[i];
    AppendFormatted(text, "%s\t%lld\t%lld\t%lld\t%lld", Text(row.mName), static_cast<long long>(row.mElementSize),
                    static_cast<long long>(row.mSize), static_cast<long long>(row.mCount),
                    static_cast<long long>(row.mRefCount));
    text.Add(L"\n");
  }

  // Only '/' separates folders. Without one the folder is what Left makes of
  // the position -1, and the file goes to the current folder. The handler's
  // answer is not needed: a folder that could not be made fails the write,
  // which says why.
  Qel::Devices::Sys::FileHandler()->CreateFolder(path.Left(path.ReverseFind(L'/')));
  std::string stored;
  AppendTextMode(stored, text.Text());
  return WriteWholeFile(Qel::Objects::ToUtf8(path), stored);
}

}  // namespace Qel::Utilities
