// What the three reports of RecordMemory share: the rows they print, how one
// row is summed from a type's record, and how a piece of text is formatted
// and appended. Internal to the library.
#pragma once

#include <cstdint>
#include <vector>

#include "QelObjects/OS.h"
#include "QelObjects/Strings.h"
#include "recorder/RecordMemory.h"

namespace Qel::Utilities::ReportRows {

using Row = RecordMemory::SortTypeResults;
using Rows = Qel::Objects::_ArrayList<Row, Qel::Objects::NoLifetime<Row>>;

// The row of one type: its accumulations summed over every static name, read
// from the last index to the first. With element sizes, the row keeps that of
// index 0. A null record gives a row of zeros.
Row SumRow(const char* name, RecordMemory::TypeData* data, bool withElementSizes);

void Sort(Rows& rows, int (*compare)(const void*, const void*));

// Names are printed as text; a null name prints as the empty text.
inline const char* Text(const char* name) { return name ? name : ""; }

// The line buffer every piece is formatted into first.
constexpr std::uint64_t kLineBuffer = 4096;

// Formats one piece with Qel::OS::sprintf_s and appends it. A piece that does
// not fit the line buffer is formatted again into one of the length it needs,
// so no text is ever cut.
template <class... Args>
void AppendFormatted(Qel::Objects::StringBuilderA& text, const char* format, Args... args) {
  char line[kLineBuffer];
  const int needed = Qel::OS::sprintf_s(line, sizeof line, format, args...);
  if (needed < 0) return;
  if (static_cast<std::uint64_t>(needed) < sizeof line) {
    text.Add(line);
    return;
  }
  std::vector<char> whole(static_cast<std::size_t>(needed) + 1);
  Qel::OS::sprintf_s(whole.data(), whole.size(), format, args...);
  text.Add(whole.data());
}

}  // namespace Qel::Utilities::ReportRows
