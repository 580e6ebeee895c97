// The logger singleton and its line makers.
#include "memlogger/DeviceMemoryLogger.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "QelDevices/Services.h"
#include "QelObjects/MemoryMonitor.h"
#include "memlogger/LogFile.h"

namespace Qel::Utilities {

using Qel::Objects::KString;

namespace {

constexpr const wchar_t* kHeader =
    L" Resource Type, Create or Release, Size(KB), Used Device Memory(MB), Pressure, ,FrameTime\n";

// A line is formatted into a buffer of this many wide characters.
constexpr std::uint64_t kLineChars = 100;
// A line that does not fit is formatted again into ever larger buffers; past
// this size it is cut at its buffer (no real line comes near it).
constexpr std::uint64_t kMaxLineChars = std::uint64_t{1} << 24;

// A frame time above this many tick-thousandths counts as a pause (or the
// first frame, measured from tick 0) and is shown as 0.
constexpr float kFrameTimeLimit = 800.0f;

// Values as the lines show them: byte counts through a 32-bit float, tick
// differences as 32-bit floats divided by 1000.
float Megabytes(std::uint64_t bytes) { return static_cast<float>(bytes) * 0x1p-20f; }
float Kilobytes(std::uint64_t bytes) { return static_cast<float>(bytes) * 0x1p-10f; }
float TickTime(std::int64_t ticks) { return static_cast<float>(ticks) / 1000.0f; }

struct MemoryReading {
  std::uint64_t mUsed;  // bytes of device memory in use
  float mPressure;
};

MemoryReading ReadMemoryMonitor() {
  Qel::Objects::AMemoryMonitor* monitor = Qel::Objects::ObjModel::mMemoryMonitor;
  const std::uint64_t used = monitor->GetUsedDeviceMemory();
  return {used, monitor->DeviceMemoryPressure()};
}

// The whole line, never cut: first into the line buffer on the stack, and
// when that is too small (a long type name, an extreme value), once more into
// heap buffers that double until the line fits.
template <class... Args>
KString FormatLine(const wchar_t* format, Args... args) {
  wchar_t buffer[kLineChars] = {};
  if (Qel::OS::swprintf_s(buffer, kLineChars, format, args...) >= 0) return KString(buffer);
  for (std::uint64_t count = 2 * kLineChars;; count *= 2) {
    std::vector<wchar_t> larger(count);
    if (Qel::OS::swprintf_s(larger.data(), count, format, args...) >= 0 || count >= kMaxLineChars) {
      return KString(larger.data());
    }
  }
}

}  // namespace

DeviceMemoryLogger* DeviceMemoryLogger::mInstance = nullptr;

DeviceMemoryLogger* DeviceMemoryLogger::GetInstance() {
  if (!mInstance) mInstance = new DeviceMemoryLogger;
  return mInstance;
}

DeviceMemoryLogger::DeviceMemoryLogger() {
  CreateLogFile();
  StartWriter();
  std::atexit(StopAtExit);
}

void DeviceMemoryLogger::StopAtExit() { mInstance->Stop(); }

void DeviceMemoryLogger::CreateLogFile() {
  Qel::Devices::IFileHandler* handler = Qel::Devices::Sys::FileHandler();
  mFilePath = handler->GetLogFolder();
  mFilePath->Append(L"DeviceMemLog");
  mFilePath->Append(L".csv");
  if (handler->FileExists(*mFilePath)) handler->DeleteFile(*mFilePath);

  LogFile file(*mFilePath, LogFile::Mode::kCreate);
  if (file.IsOpen()) {
    file.Write(kHeader);
    PrintLine(stdout, "File Create.\n");
    file.Close();
  }
  // Without a file the writer tries again with every batch.
  mFailureNotice.SayIfFailed(file);
}

void DeviceMemoryLogger::StartWriter() {
  mRootTask = new RootTask;
  mWriter = new RecordToFile(mFilePath, &mLines, &mFailureNotice);
  mWriterProcess = ::getpid();
  mRootTask->mArena.enqueue(mRootTask->mGroup.defer([writer = mWriter] { writer->execute(); }));
}

template <class... Args>
void DeviceMemoryLogger::QueueLine(const wchar_t* format, Args... args) {
  AddLine(FormatLine(format, args...));
}

void DeviceMemoryLogger::LogResource(const ResourceMemoryEvent* event) {
  if (!event) return;
  const wchar_t* typeName = event->mTypeName ? event->mTypeName->Text() : nullptr;
  const MemoryReading memory = ReadMemoryMonitor();
  QueueLine(L"%s, %s, %s%.2f, %.2f, %f, ,0 \n", typeName ? typeName : L"", event->mCreated ? L"Create" : L"Release",
            event->mCreated ? L"+" : L"-", static_cast<double>(Kilobytes(event->mSize)),
            static_cast<double>(Megabytes(memory.mUsed)), static_cast<double>(memory.mPressure));
}

void DeviceMemoryLogger::FrameStart() {
  const MemoryReading memory = ReadMemoryMonitor();
  mFrameStartUsed = memory.mUsed;
  const std::int64_t now = Qel::OS::ClockTicks();
  float frameTime = TickTime(now - mFrameStartTicks);
  mFrameStartTicks = now;
  if (frameTime > kFrameTimeLimit) frameTime = 0.0f;
  QueueLine(L" , , , %.2f, %f, FC_Start %zu, %.2f,\n", static_cast<double>(Megabytes(mFrameStartUsed)),
            static_cast<double>(memory.mPressure), static_cast<std::size_t>(mFrameCount),
            static_cast<double>(frameTime));
}

void DeviceMemoryLogger::FrameEnd() {
  const MemoryReading memory = ReadMemoryMonitor();
  const float elapsed = TickTime(Qel::OS::ClockTicks() - mFrameStartTicks);
  const float change = Megabytes(memory.mUsed) - Megabytes(mFrameStartUsed);
  QueueLine(L" , , , %.2f, %f, FC_End %zu, 0,%.2f, %.2f,\n", static_cast<double>(Megabytes(memory.mUsed)),
            static_cast<double>(memory.mPressure), static_cast<std::size_t>(mFrameCount),
            static_cast<double>(change), static_cast<double>(elapsed));
  ++mFrameCount;
}

void DeviceMemoryLogger::Stop() {
  // A child of fork has a copy of the logger but no writer, whose worker
  // thread stayed in the parent: there is nothing to wait for, and the lines
  // are the parent's to write (the queue holds copies of the parent's too).
  if (::getpid() != mWriterProcess) return;
  // The first call ends the writer; a call at the same time (another host
  // thread, or the exit's) waits for it to finish, a later one does nothing.
  std::call_once(mStopped, [this] {
    mWriter->mRunning.store(false, std::memory_order_release);
    RootTask* root = mRootTask;
    // Waiting inside the arena lets this thread run the writer itself in the
    // unlikely case that no worker has taken it yet.
    root->mArena.execute([root] { root->mGroup.wait(); });
    delete root;
    mRootTask = nullptr;
    delete mWriter;
    mWriter = nullptr;
  });
}

void DeviceMemoryLogger::AddLine(KString line) { mLines.push(std::move(line)); }

}  // namespace Qel::Utilities

extern "C" Qel::Utilities::AMemoryLogger* GetMemLoggerInstance() {
  return Qel::Utilities::DeviceMemoryLogger::GetInstance();
}
