// The table report of RecordMemory read back into rows: the total line, then
// per type its bytes, objects and references and the further static names
// through which its objects were first reached.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace QduTest {

// One row of the table report.
struct Row {
  std::int64_t bytes = 0;
  std::int64_t objects = 0;
  std::int64_t references = 0;
  std::map<std::string, std::int64_t> otherBases;  // static name: objects first reached through it
  bool operator==(const Row& other) const {
    return bytes == other.bytes && objects == other.objects && references == other.references &&
           otherBases == other.otherBases;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Row& row) {
  out << row.bytes << " bytes, " << row.objects << " objects, " << row.references << " references";
  for (const auto& [base, objects] : row.otherBases) out << ", " << base << " " << objects;
  return out;
}

// The whole table: its total line, its rows by type name, and the bytes of
// the rows in the order printed.
struct Table {
  Row total;
  std::map<std::string, Row> rows;
  std::vector<std::int64_t> bytesInOrder;
};

inline std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size()) {
    pieces.push_back(text.substr(start, at - start));
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// Reads the report: the total line, then per type a line of name, bytes,
// objects and references, with the first further static name and its count
// on the same line and every other one on a line of its own under the fifth
// column.
inline Table Parse(const std::string& report) {
  Table table;
  std::vector<std::string> lines = Split(report, "\r\n");
  EXPECT_EQ(lines.back(), "");  // the last line ends too
  lines.pop_back();
  std::string current;
  for (const std::string& line : lines) {
    const std::vector<std::string> fields = Split(line, "\t");
    if (fields.size() == 6 && fields[0].empty()) {  // a further static name
      EXPECT_FALSE(current.empty()) << line;
      table.rows[current].otherBases[fields[4]] = std::stoll(fields[5]);
      continue;
    }
    EXPECT_TRUE(fields.size() == 4 || fields.size() == 6) << line;
    if (fields.size() < 4) continue;
    Row row{std::stoll(fields[1]), std::stoll(fields[2]), std::stoll(fields[3]), {}};
    if (fields.size() == 6) row.otherBases[fields[4]] = std::stoll(fields[5]);
    if (fields[0] == "Total" && current.empty() && table.bytesInOrder.empty()) {
      table.total = row;
      current = "Total";
      continue;
    }
    EXPECT_EQ(table.rows.count(fields[0]), 0u) << "a second row of " << fields[0];
    current = fields[0];
    table.rows[current] = row;
    table.bytesInOrder.push_back(row.bytes);
  }
  return table;
}

}  // namespace QduTest
