// The foundation and device library stand-ins that the library calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>

#include "QelDevices/Services.h"
#include "QelObjects/MemoryMonitor.h"
#include "QelObjects/OS.h"
#include "QelObjects/Strings.h"

using namespace Qel::Objects;

namespace {

// The range is half-open: a pointer one past the object's last byte counts as outside. A true
// result means the characters are stored in the object's own bytes rather than in a separate
// buffer.
bool Inside(const void* object, std::size_t size, const void* text) {
  auto o = static_cast<const char*>(object);
  auto t = static_cast<const char*>(text);
  return t >= o && t < o + size;
}

TEST(StringsTest, ShortTextsLieInsideTheObjectLongerOnTheHeap) {
  KString none;
  // A default-constructed string answers null, not a pointer to empty text, through both the
  // method and the conversion.
  EXPECT_EQ(none.ToChars(), nullptr);
  EXPECT_EQ(static_cast<const wchar_t*>(none), nullptr);

  KString shortText(L"abc");
  EXPECT_TRUE(Inside(&shortText, sizeof shortText, shortText.ToChars()));
  KString longText(L"Qel::Objects::KString");
  EXPECT_FALSE(Inside(&longText, sizeof longText, longText.ToChars()));
  EXPECT_EQ(longText.GetLen(), 21);

  KString copy = shortText;  // a copy's inside text is its own
  EXPECT_TRUE(Inside(&copy, sizeof copy, copy.ToChars()));
  copy.Append(L" and a good deal more");
  EXPECT_STREQ(copy.ToChars(), L"abc and a good deal more");
  // The argument points into the buffer that is being extended, so the append must still read the
  // old text correctly if the buffer has to grow. The 24 characters double to 48.
  copy.Append(copy.ToChars());  // appending its own text
  EXPECT_EQ(copy.GetLen(), 48);

  KStringA narrow("0123456789");
  EXPECT_TRUE(Inside(&narrow, sizeof narrow, narrow.GetBuffer()));
  KStringA longNarrow("0123456789abcdefghij");
  EXPECT_FALSE(Inside(&longNarrow, sizeof longNarrow, longNarrow.GetBuffer()));
}

TEST(StringsTest, ReverseFindAndLeftCutAtTheLastSlash) {
  KString path(L"/tmp/out/report.txt");
  // The slashes stand at indexes 0, 4 and 8. The last index, used as a length, keeps the 8
  // characters before that slash and drops the slash itself.
  const int slash = path.ReverseFind(L'/');
  EXPECT_EQ(slash, 8);
  EXPECT_STREQ(path.Left(slash).ToChars(), L"/tmp/out");
  EXPECT_EQ(KString(L"report.txt").ReverseFind(L'/'), -1);
  // A failed search gives -1, and passing that on as a length yields empty text, so callers can
  // chain the two calls without a check.
  EXPECT_STREQ(path.Left(-1).ToChars(), L"");  // no folder
  EXPECT_STREQ(path.Left(500).ToChars(), path.ToChars());
}

TEST(StringsTest, InternGivesOneStringPerText) {
  std::wstring a = L"Qel::Graphics::GeometryNode";
  std::wstring b = a;
  // The two wide strings have separate buffers, so equal pointers show that interning goes by
  // content and not by the address passed in.
  EXPECT_EQ(Intern(a.c_str()), Intern(b.c_str()));
  EXPECT_NE(Intern(L"x"), Intern(L"y"));
  EXPECT_STREQ(Intern(L"x")->Text(), L"x");
  EXPECT_EQ(Intern(nullptr), nullptr);
}

TEST(StringsTest, BuilderAppendsNarrowAndWideText) {
  StringBuilderA builder(4);
  builder.Add("Total");
  builder.Add(L"\r\n");
  builder.Add(L"\u00e9");
  for (int i = 0; i < 1000; ++i) builder.Add("x");
  // The wide character outside ASCII becomes a single question mark. That makes 5 + 2 + 1 = 8
  // characters, and the 1000 that follow give 1008.
  EXPECT_EQ(std::string(builder.Text(), 8), "Total\r\n?");
  EXPECT_EQ(builder.Length(), 1008);
}

TEST(FormattingTest, NarrowFormatsNeverWritePastTheBuffer) {
  char buffer[8];
  std::memset(buffer, 'X', sizeof buffer);
  // The size counts the terminator, so 6 leaves room for 5 characters, while the result is still
  // the untruncated length.
  EXPECT_EQ(Qel::OS::sprintf_s(buffer, 6, "%s-%d", "abc", 1234), 8);  // the whole text needs 8
  EXPECT_STREQ(buffer, "abc-1");
  EXPECT_EQ(buffer[6], 'X');
}

TEST(FormattingTest, WideFormatsTakeWideTextForPercentS) {
  wchar_t buffer[100];
  EXPECT_EQ(Qel::OS::swprintf_s(buffer, 100, L"%s, %s, %s%.2f, %zu%%", L"Mesh", L"Create", L"+", 1.5, std::size_t{7}),
            23);
  EXPECT_STREQ(buffer, L"Mesh, Create, +1.50, 7%");

  wchar_t small[8];
  std::wmemset(small, L'X', 8);
  // Unlike the narrow version, a cut wide text answers -1 instead of the length needed.
  EXPECT_EQ(Qel::OS::swprintf_s(small, 5, L"%s", L"abcdefgh"), -1);
  EXPECT_EQ(small[4], 0);  // cut, terminated inside the count
  EXPECT_EQ(small[5], L'X');
}

TEST(ClockTest, ManualClockAnswersWhatWasSet) {
  Qel::OS::SetManualClock(1234567);
  EXPECT_EQ(Qel::OS::ClockTicks(), 1234567);
  // The manual time is shared by the whole process, so the system clock is restored here. Two
  // readings may fall on the same tick, hence the less-or-equal comparison.
  Qel::OS::UseSystemClock();
  const auto a = Qel::OS::ClockTicks();
  EXPECT_LE(a, Qel::OS::ClockTicks());
}

TEST(MemoryMonitorTest, AnswersWhatTheHostSet) {
  auto& monitor = ObjModel::DefaultMemoryMonitor();
  EXPECT_EQ(ObjModel::mMemoryMonitor, &monitor);
  monitor.SetUsedDeviceMemory(1048576);
  monitor.SetDeviceMemoryPressure(0.25f);
  EXPECT_EQ(ObjModel::mMemoryMonitor->GetUsedDeviceMemory(), 1048576u);
  EXPECT_FLOAT_EQ(ObjModel::mMemoryMonitor->DeviceMemoryPressure(), 0.25f);
}

TEST(FileHandlerTest, LogFolderComesFromTheHostTheEnvironmentOrTheTemporaryFolder) {
  auto& handler = Qel::Devices::Sys::DefaultFileHandler();
  // The process id keeps test runs at the same time out of each other's folders.
  const auto base = std::filesystem::temp_directory_path() / ("qdu-fh-" + std::to_string(::getpid()));

  ::setenv("QEL_LOG_FOLDER", (base / "env").c_str(), 1);
  EXPECT_EQ(handler.LogFolder(), (base / "env").string() + "/");
  // The environment variable is still set here, so this also shows that the host's folder takes
  // precedence.
  handler.SetLogFolder((base / "host").string());
  KString* folder = Qel::Devices::Sys::FileHandler()->GetLogFolder();
  EXPECT_EQ(ToUtf8(*folder), (base / "host").string() + "/");
  EXPECT_TRUE(std::filesystem::is_directory(base / "host"));  // created on request
  folder->Append(L"x.csv");  // the caller's own copy
  EXPECT_EQ(ToUtf8(*Qel::Devices::Sys::FileHandler()->GetLogFolder()), (base / "host").string() + "/");

  KString file(FromUtf8(((base / "host") / "f.txt").c_str()).c_str());
  EXPECT_FALSE(handler.FileExists(file));
  std::FILE* f = std::fopen(ToUtf8(file).c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(handler.FileExists(file));
  EXPECT_TRUE(handler.DeleteFile(file));
  EXPECT_FALSE(handler.FileExists(file));
  // None of the three levels exists yet, so missing parents must be created too.
  EXPECT_TRUE(handler.CreateFolder(KString(FromUtf8((base / "a/b/c").c_str()).c_str())));
  EXPECT_TRUE(std::filesystem::is_directory(base / "a/b/c"));

  handler.SetLogFolder("");
  ::unsetenv("QEL_LOG_FOLDER");
  // The expected ending has 13 characters. A shorter folder would make the unsigned subtraction
  // wrap and substr throw.
  EXPECT_EQ(handler.LogFolder().substr(handler.LogFolder().size() - 13), "QelDebugUtil/");
  std::filesystem::remove_all(base);
}

TEST(DrawManagerTest, KeepsWhatItWasAskedToDraw) {
  using namespace Qel::Devices;
  ADrawContext context;
  // The manager is shared, so boxes left from earlier drawing would upset the count below.
  Sys::mDrawManager->ClearDrawnBoxes();
  const double box[6] = {0, 0, 0, 1, 2, 3};
  const float red[4] = {1, 0, 0, 1};
  Sys::mDrawManager->DrawBox(context, box, nullptr, false, red);
  auto drawn = Sys::mDrawManager->DrawnBoxes();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].context, &context);
  EXPECT_EQ(drawn[0].box[5], 3.0);
  EXPECT_EQ(drawn[0].colour[0], 1.0f);
}

TEST(VirtualDevicesTest, FirstDeviceGivesThePlaneCount) {
  using namespace Qel::Devices;
  auto& devices = Sys::VirtualDevices();
  EXPECT_EQ(devices.GetAt(0), nullptr);  // no device: nothing past the end is read
  VirtualDevice device(4);
  devices.Add(&device);
  EXPECT_EQ(devices.GetAt(0)->PlaneCountSource()->DevicePlaneCount(0), 4);
  // The list holds a pointer to a local device, so it is emptied before that device goes out of
  // scope.
  devices.SetCapacity(0);
}

}  // namespace
