// RecordMemory's type graph: a Graphviz digraph with one record node per
// run-time type and one edge per (type, referenced type) pair.
#include <cmath>
#include <cstring>
#include <string>

#include "recorder/RecordMemory.h"
#include "recorder/ReportRows.h"

namespace Qel::Utilities {

using ReportRows::AppendFormatted;
using ReportRows::Text;

int RecordMemory::CompareResultsRank(const void* a, const void* b) {
  const auto* x = static_cast<const SortTypeResults*>(a);
  const auto* y = static_cast<const SortTypeResults*>(b);
  const int rankX = x->mData ? x->mData->mRank : 0;
  const int rankY = y->mData ? y->mData->mRank : 0;
  if (rankX != rankY) return rankX > rankY ? -1 : 1;
  const int order = std::strcmp(Text(x->mName), Text(y->mName));  // bytes compared unsigned
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

std::string RecordMemory::EscapeRecordLabel(const char* name) {
  // The escaped name stands in a quoted string, as a node id and in a record
  // label: '"' and '\' would end or bend the string, and braces and bars
  // would open, close or split the label's fields (g++ names the classes of
  // lambdas and unnamed types with braces). A backslash before any of them
  // makes dot draw the character itself.
  std::string escaped;
  for (const char* p = Text(name); *p; ++p) {
    if (std::strchr("<>{}|\"\\", *p)) escaped += '\\';
    escaped += *p;
    if (*p == ',') escaped += "\\l";
  }
  return escaped;
}

std::string RecordMemory::HeatColor(std::uint64_t bytes, double logMaxBytes) {
  // When no type holds any bytes the logarithm is 0; every type then has
  // none, and types without bytes are blue.
  double hue = 2.0 / 3.0;
  if (logMaxBytes > 0.0) hue = 2.0 * (1.0 - std::log(static_cast<double>(bytes) + 1.0) / logMaxBytes) / 3.0;
  char colour[128];
  Qel::OS::sprintf_s(colour, sizeof colour, "\"%.3f 0.400 1.000\"", hue);
  return colour;
}

double RecordMemory::RoundTo(double value, double step) { return std::floor(value / step + 0.5) * step; }

std::uint32_t RecordMemory::ColorToRGB(float red, float green, float blue) {
  const auto channel = [](float c) { return static_cast<std::uint32_t>(static_cast<int>(c * 255.0) & 0xff); };
  return channel(red) << 16 | channel(green) << 8 | channel(blue);
}

std::uint32_t RecordMemory::PaletteColor(int k) {
  static constexpr float kBase[6][3] = {
      {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0.75f, 0.75f}, {0.75f, 0, 0.75f}, {0.75f, 0.75f, 0},
  };
  // In single precision: 2/3 as a float lies just above 2/3, so the 2/3
  // intensity of a full channel gives 0xaa, not 0xa9.
  const float intensity = static_cast<float>(3 - (k / 6) % 3) / 3.0f;
  const float* base = kBase[k % 6];
  return ColorToRGB(intensity * base[0], intensity * base[1], intensity * base[2]);
}

namespace {

// dot reads a quoted string of at most 16381 bytes; a longer one is a syntax
// error that loses the whole graph. dot joins quoted strings written "a" + "b"
// into one, so a longer text is written as pieces of at most this many bytes.
constexpr std::size_t kDotStringPiece = 16000;

// `text` as a dot string: in quotes, in pieces joined by " + " when it is
// longer than a piece. A piece never ends between a backslash and the
// character it escapes, which would escape the piece's closing quote.
std::string DotString(const std::string& text) {
  std::string quoted = "\"";
  std::size_t piece = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = text[i] == '\\' && i + 1 < text.size() ? 2 : 1;
    if (piece + length > kDotStringPiece) {
      quoted += "\" + \"";
      piece = 0;
    }
    quoted.append(text, i, length);
    piece += length;
    i += length;
  }
  return quoted + "\"";
}

}  // namespace

Qel::Objects::KStringA RecordMemory::GetResultGraph() const {
  ReportRows::Rows rows(mTypes.mCount);
  std::uint64_t maxBytes = 0;
  for (auto types = mTypes.GetIterator(); types.Next();) {
    const ReportRows::Row row = ReportRows::SumRow(types.Current().mKey, types.Current().mValue, false);
    if (row.mSize > maxBytes) maxBytes = row.mSize;
    rows.Add(row);
  }
  ReportRows::Sort(rows, &CompareResultsRank);

  Qel::Objects::StringBuilderA text(256);
  text.Add("digraph \"Type Graph\" {\r\nrankdir=LR;\r\nnode [shape=record];\r\n");
  const double logMaxBytes = rows.mCount > 0 ? std::log(static_cast<double>(maxBytes) + 1.0) : 0.0;
  // An average per object, to two decimals; 0 for a type without objects (met
  // only by repeated visits, or pushed but never recorded), whose average is
  // undefined.
  const auto perObject = [](std::uint64_t total, std::uint64_t objects) {
    return objects == 0 ? 0.0 : RoundTo(static_cast<double>(total) / static_cast<double>(objects), 0.01);
  };

  // Nodes, lowest rank first.
  for (int i = rows.mCount - 1; i >= 0; --i) {
    const SortTypeResults& row = rows.mData[i];
    const std::string name = EscapeRecordLabel(row.mName);
    Qel::Objects::StringBuilderA label(256);
    AppendFormatted(label, "{<f0> %s|{", name.c_str());
    if (row.mData) {
      int port = 1;
      for (auto children = row.mData->mChildCounts.GetIterator(); children.Next(); ++port) {
        if (port > 1) label.Add("|");
        AppendFormatted(label, "<f%d> %g", port, perObject(children.Current().mValue, row.mCount));
      }
    }
    AppendFormatted(label, "}}|{%lld|%lld|%lld|%g}", static_cast<long long>(row.mSize),
                    static_cast<long long>(row.mCount), static_cast<long long>(row.mRefCount),
                    perObject(row.mSize, row.mCount));
    AppendFormatted(text, "\t%s [shape=record,style=filled,fillcolor=%s,label=%s];\r\n", DotString(name).c_str(),
                    HeatColor(row.mSize, logMaxBytes).c_str(), DotString(label.Text()).c_str());
  }

  // Edges in the same order; the k-th edge leaves the node's port k + 1,
  // since both walk the same child map the same way.
  for (int i = rows.mCount - 1; i >= 0; --i) {
    const SortTypeResults& row = rows.mData[i];
    if (!row.mData) continue;
    const std::string name = DotString(EscapeRecordLabel(row.mName));
    int k = 0;
    for (auto children = row.mData->mChildCounts.GetIterator(); children.Next(); ++k) {
      AppendFormatted(text, "\t%s:f%d -> %s:f0 [color=\"#%06x\"];\r\n", name.c_str(), k + 1,
                      DotString(EscapeRecordLabel(children.Current().mKey)).c_str(), PaletteColor(k));
    }
  }

  text.Add("}\r\n");
  return Qel::Objects::KStringA(text.Text());
}

}  // namespace Qel::Utilities
