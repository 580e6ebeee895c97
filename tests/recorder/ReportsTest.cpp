// The table report and the report file of RecordMemory, read back as text and
// as the bytes stored on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "QelObjects/Strings.h"
#include "recorder/RecordMemory.h"
#include "support/TempFolder.h"

using Qel::Objects::KString;
using Qel::Utilities::RecordMemory;

namespace {

std::string Table(const RecordMemory& r) { return r.GetResults().GetBuffer(); }

KString PathOf(const std::filesystem::path& path) { return KString(path.wstring().c_str()); }

TEST(ReportsTest, EmptyRecorderGivesTheTotalLineAlone) {
  RecordMemory r;
  EXPECT_EQ(Table(r), "Total\t0\t0\t0\r\n");

  QduTest::TempFolder folder("qdu-reports");
  const auto path = folder / "empty.txt";
  EXPECT_TRUE(r.DumpResultsToFile(PathOf(path)));
  EXPECT_EQ(QduTest::ReadBytes(path), "Total\t0\t0\t0\r\n");
}

struct Record {
  const char* type;
  const char* base;
  std::uint64_t size;
  bool first;
};

TEST(ReportsTest, TableOfRecordedTypes) {
  // Base entries are read from the last index to the first. With 41 buckets
  // the string hash puts "A" (98) in bucket 16, "B" (99) in 17 and "T" (117)
  // in 35, so the index order is A, B, T and the base lines come B, then A.
  const struct {
    const char* name;
    std::vector<Record> records;
    const char* table;
  } cases[] = {
      {"largest bytes first; repeated visits count only references",
       {{"Small", "Small", 10, true},
        {"Large", "Large", 300, true},
        {"Large", "Large", 200, true},
        {"Seen", "Seen", 99, false},
        {"Seen", "Seen", 99, false}},
       "Total\t510\t3\t5\r\n"
       "Large\t500\t2\t2\r\n"
       "Small\t10\t1\t1\r\n"
       "Seen\t0\t0\t2\r\n"},
      {"bytes compare unsigned and print signed",
       {{"One", "One", 1, true}, {"Huge", "Huge", std::uint64_t{1} << 63, true}},
       "Total\t-9223372036854775807\t2\t2\r\n"
       "Huge\t-9223372036854775808\t1\t1\r\n"
       "One\t1\t1\t1\r\n"},
      {"other static names follow the row, then stand under the fifth column",
       {{"T", "T", 100, true},
        {"T", "A", 50, true},
        {"T", "A", 0, false},
        {"T", "B", 30, true},
        {"T", "B", 30, true},
        {"U", "U", 5, true},   // only its own name: no base lines
        {"V", "A", 1, true}},  // never reached through its own name
       "Total\t216\t6\t7\r\n"
       "T\t210\t4\t5\tB\t2\r\n"
       "\t\t\t\tA\t1\r\n"
       "U\t5\t1\t1\r\n"
       "V\t1\t1\t1\tA\t1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordMemory r;
    for (const Record& record : c.records) r.RecordObject(record.type, record.base, record.size, 1, record.first);
    EXPECT_EQ(Table(r), c.table);
  }
}

TEST(ReportsTest, ARecordThatCouldNotBeCreatedIsATypeWithoutEntries) {
  RecordMemory r;
  r.RecordObject("Kept", "Other", 8, 8, true);
  r.mTypes.FindOrInsert("Broken", nullptr);  // what the map keeps when new TypeData raised
  EXPECT_EQ(Table(r),
            "Total\t8\t1\t1\r\n"
            "Kept\t8\t1\t1\tOther\t1\r\n"
            "Broken\t0\t0\t0\r\n");

  QduTest::TempFolder folder("qdu-reports");
  const auto path = folder / "broken.txt";
  EXPECT_TRUE(r.DumpResultsToFile(PathOf(path)));
  EXPECT_EQ(QduTest::ReadBytes(path),
            "Total\t8\t1\t1\r\n"
            "Kept\t8\t8\t1\t1\r\n"
            "Broken\t0\t0\t0\t0\r\n");
}

TEST(ReportsTest, FileHoldsTheElementSizeOfTheFirstBaseEntryAndNoBaseLines) {
  // As above, "A" lies before "B" in index order.
  RecordMemory r;
  r.RecordObject("T", "A", 0, 64, false);  // index 0 never had a first visit: 0
  r.RecordObject("T", "B", 40, 8, true);
  r.RecordObject("U", "A", 10, 4, true);   // index 0's size, not the latest one
  r.RecordObject("U", "B", 20, 16, true);

  QduTest::TempFolder folder("qdu-reports");
  const auto path = folder / "nested" / "deeper" / "report.txt";  // folders made on the way
  ASSERT_TRUE(r.DumpResultsToFile(PathOf(path)));
  EXPECT_EQ(QduTest::ReadBytes(path),
            "Total\t70\t3\t4\r\n"
            "T\t0\t40\t1\t2\r\n"
            "U\t4\t30\t2\t2\r\n");

  // Writing again truncates what was there.
  RecordMemory empty;
  ASSERT_TRUE(empty.DumpResultsToFile(PathOf(path)));
  EXPECT_EQ(QduTest::ReadBytes(path), "Total\t0\t0\t0\r\n");
}

// Runs the rest of a scope with another current folder, where files of
// relative paths land.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder) : mBefore(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(mBefore); }

 private:
  std::filesystem::path mBefore;
};

TEST(ReportsTest, NullPathAnswersFalseAndWritesNothing) {
  RecordMemory r;
  r.RecordObject("T", "T", 1, 1, true);
  QduTest::TempFolder folder("qdu-reports");
  {
    CurrentFolder inside(folder.Path());
    EXPECT_FALSE(r.DumpResultsToFile(KString()));
  }
  EXPECT_TRUE(folder.Empty());
}

TEST(ReportsTest, AFileThatCannotBeWrittenStillAnswersTrue) {
  RecordMemory r;
  r.RecordObject("T", "T", 1, 1, true);
  QduTest::TempFolder folder("qdu-reports");
  const auto blocker = folder / "plain-file";
  { std::ofstream(blocker) << "x"; }
  // The folder is a file: it cannot be created, nor the report opened.
  EXPECT_TRUE(r.DumpResultsToFile(PathOf(blocker / "report.txt")));
  EXPECT_EQ(QduTest::ReadBytes(blocker), "x");
}

TEST(ReportsTest, PathWithoutAFolderWritesBesideTheProcess) {
  RecordMemory r;
  r.RecordObject("T", "T", 3, 1, true);
  QduTest::TempFolder folder("qdu-reports");
  {
    CurrentFolder inside(folder.Path());
    EXPECT_TRUE(r.DumpResultsToFile(KString(L"report.txt")));
  }
  EXPECT_EQ(QduTest::ReadBytes(folder / "report.txt"), "Total\t3\t1\t1\r\nT\t1\t3\t1\t1\r\n");
}

TEST(ReportsTest, NamesLongerThanTheLineBufferArePrintedWhole) {
  const std::string type = "Qel::Objects::_ArrayList<" + std::string(5000, 'x') + ", Tail>";
  const std::string base = "Base<" + std::string(4100, 'y') + ">";
  RecordMemory r;
  r.RecordObject(type.c_str(), type.c_str(), 7, 1, true);
  r.RecordObject(type.c_str(), base.c_str(), 0, 1, true);
  EXPECT_EQ(Table(r), "Total\t7\t2\t2\r\n" + type + "\t7\t2\t2\t" + base + "\t1\r\n");

  QduTest::TempFolder folder("qdu-reports");
  const auto path = folder / "long.txt";
  ASSERT_TRUE(r.DumpResultsToFile(PathOf(path)));
  EXPECT_EQ(QduTest::ReadBytes(path), "Total\t7\t2\t2\r\n" + type + "\t1\t7\t2\t2\r\n");
}

TEST(ReportsTest, ReportsLeaveTheRecorderAsItWas) {
  RecordMemory r;
  r.RecordObject("T", "A", 5, 1, true);
  r.Push("T");
  r.RecordObject("C", "C", 2, 1, true);
  r.Pop();
  const std::string first = Table(r);
  const std::string graph = r.GetResultGraph().GetBuffer();
  EXPECT_EQ(Table(r), first);
  EXPECT_EQ(std::string(r.GetResultGraph().GetBuffer()), graph);
  EXPECT_EQ(r.mTypes.mCount, 2);
}

}  // namespace
