// The logger's producer side: lines queued per second by LogResource and by
// AddLine, from 1 and 8 threads, against formatting the same resource line
// into a stack buffer alone, in the same run. The writer drains meanwhile;
// its file is a link to /dev/null so that a long run fills no disk. Each run
// queues a fixed number of lines per thread and waits for the writer to empty
// the queue before the next, so the queue never holds more than one run. At
// the end the logger is stopped and its temporary folder removed.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "QelDevices/Services.h"
#include "QelObjects/MemoryMonitor.h"
#include "QelObjects/OS.h"
#include "memlogger/DeviceMemoryLogger.h"
#include "memlogger/MemoryLogger.h"

namespace {

using Qel::Utilities::AMemoryLogger;
using Qel::Utilities::ResourceMemoryEvent;

// The logger's folder, made on the first use of the logger; empty until then.
std::filesystem::path gLogFolder;
// The same folder and its one file as C strings, for an interrupted run,
// whose signal handler may only unlink and rmdir.
std::string gLogFolderText, gLogFileText;

void RemoveLogFolderAndReraise(int signal) {
  ::unlink(gLogFileText.c_str());
  ::rmdir(gLogFolderText.c_str());
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

AMemoryLogger& BenchLogger() {
  static AMemoryLogger* logger = [] {
    const auto folder = std::filesystem::temp_directory_path() / ("qdu-bench-memlog-" + std::to_string(::getpid()));
    const auto file = folder / "DeviceMemLog.csv";
    std::filesystem::create_directories(folder);
    gLogFolder = folder;
    gLogFolderText = folder.string();
    gLogFileText = file.string();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, &RemoveLogFolderAndReraise);
    Qel::Devices::Sys::DefaultFileHandler().SetLogFolder(folder.string());
    Qel::Objects::ObjModel::DefaultMemoryMonitor().SetUsedDeviceMemory(512 * 1048576ull);
    Qel::Objects::ObjModel::DefaultMemoryMonitor().SetDeviceMemoryPressure(0.375f);
    AMemoryLogger* made = GetMemLoggerInstance();  // writes the header to a real file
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

// Stops the writer, so that nothing opens the log any more, and removes the
// folder that the logger was given. Nothing to do when no benchmark used it.
void RemoveLogFolder() {
  if (gLogFolder.empty()) return;
  BenchLogger().Stop();
  std::error_code error;
  std::filesystem::remove_all(gLogFolder, error);
  if (error) std::fprintf(stderr, "cannot remove %s: %s\n", gLogFolder.c_str(), error.message().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RemoveLogFolder();
  return 0;
}
