// The logger's producer side: lines queued per second by LogResource and by
// AddLine, from 1 and 8 threads, against formatting the same resource line
// into a stack buffer alone, in the same run. The writer drains meanwhile;
// its file is a link to /dev/null so that a long run fills no disk. Each run
// queues a fixed number of lines per thread and waits for the writer to empty
// the queue before the next, so the queue never holds more than one run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "QelDevices/Services.h"
#include "QelObjects/MemoryMonitor.h"
#include "QelObjects/OS.h"
#include "memlogger/DeviceMemoryLogger.h"
#include "memlogger/MemoryLogger.h"

namespace {

using Qel::Utilities::AMemoryLogger;
using Qel::Utilities::ResourceMemoryEvent;

AMemoryLogger& BenchLogger() {
  static AMemoryLogger* logger = [] {
    const auto folder = std::filesystem::temp_directory_path() / ("qdu-bench-memlog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Qel::Devices::Sys::DefaultFileHandler().SetLogFolder(folder.string());
    Qel::Objects::ObjModel::DefaultMemoryMonitor().SetUsedDeviceMemory(512 * 1048576ull);
    Qel::Objects::ObjModel::DefaultMemoryMonitor().SetDeviceMemoryPressure(0.375f);
    AMemoryLogger* made = GetMemLoggerInstance();  // writes the header to a real file
    const auto file = folder / "DeviceMemLog.csv";
    std::filesystem::remove(file);
    std::filesystem::create_symlink("/dev/null", file);
    return made;
  }();
  return *logger;
}

// The logger class is not exported, so its type cannot be checked at the cast.
__attribute__((no_sanitize("vptr"))) void WaitForWriter(const benchmark::State&) {
  auto& logger = static_cast<Qel::Utilities::DeviceMemoryLogger&>(BenchLogger());
  while (!logger.mLines.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

constexpr int kLinesPerThread = 50000;

const ResourceMemoryEvent kEvent{Qel::Objects::Intern(L"Qel::Devices::VertexBuffer"), true, 65536};

void BM_FormatLineBaseline(benchmark::State& state) {
  const float kilobytes = static_cast<float>(kEvent.mSize) / 1024.0f;
  for (auto _ : state) {
    wchar_t buffer[100] = {};
    Qel::OS::swprintf_s(buffer, 100, L"%s, %s, %s%.2f, %.2f, %f, ,0 \n", kEvent.mTypeName->Text(), L"Create", L"+",
                        static_cast<double>(kilobytes), 512.0, 0.375);
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_LogResource(benchmark::State& state) {
  AMemoryLogger& logger = BenchLogger();
  for (auto _ : state) logger.LogResource(&kEvent);
  state.SetItemsProcessed(state.iterations());
}

void BM_AddLine(benchmark::State& state) {
  AMemoryLogger& logger = BenchLogger();
  const Qel::Objects::KString line(L"Qel::Devices::VertexBuffer, Create, +64.00, 512.00, 0.375000, ,0 \n");
  for (auto _ : state) logger.AddLine(line);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_FormatLineBaseline)->Iterations(kLinesPerThread)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_LogResource)
    ->Iterations(kLinesPerThread)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->Teardown(WaitForWriter);
BENCHMARK(BM_AddLine)->Iterations(kLinesPerThread)->Threads(1)->Threads(8)->UseRealTime()->Teardown(WaitForWriter);

}  // namespace
