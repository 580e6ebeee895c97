// Demo host: how a host process meets QelDebugUtil.
//
// It builds a sample scene of the Qel object model, walks it from its root
// with the library's exported walker, prints the table report and writes the
// table, the file report and the Graphviz type graph into an output folder,
// rendering the graph to SVG and PNG when Graphviz's dot is on PATH. Then it
// drives the device memory logger through a few frames in which resources
// come and go, stops it and says where the log is. At the end it lists the
// files it wrote. Every file is written aside and moved into the output
// folder only once it is complete (Outputs.h), so that a run that fails or
// is interrupted leaves the files of the run before as they were.
//
// The options are one table (kOptions) and the parts one list (kParts), so
// that a part or a flag takes a row and a function.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QelDevices/Services.h"
#include "QelObjects/MemoryMonitor.h"
#include "QelObjects/OS.h"
#include "QelObjects/Strings.h"
#include "demo/Browse.h"
#include "demo/Outputs.h"
#include "demo/SampleScene.h"
#include "memlogger/MemoryLogger.h"
#include "recorder/RecordMemory.h"

namespace {

namespace fs = std::filesystem;
using Qel::Utilities::RecordMemory;

constexpr const char* kProgram = "qdu-demo";

// Exit statuses.
constexpr int kSucceeded = 0;
constexpr int kFailed = 1;    // a part could not do its work (an output folder that cannot be written, ...),
                              // or --browse has no display it can open, or the standard output was lost
constexpr int kBadUsage = 2;  // a bad option, or a bad QDU_DEMO_DOT_TIMEOUT

constexpr std::uint64_t kDefaultSize = 300;
constexpr std::uint64_t kMaxSize = 10'000'000;
constexpr const char* kDefaultOutput = "qdu-demo-output";

// The files of the output folder.
constexpr const char* kTableFile = "memory-table.txt";
constexpr const char* kReportFile = "memory-report.tsv";
constexpr const char* kGraphFile = "type-graph";  // .dot, .svg, .png
constexpr const char* kRenderings[] = {"svg", "png"};  // the formats that dot renders the graph in
constexpr const char* kLogFile = "DeviceMemLog.csv";

// How long dot may take over one rendering before it is stopped; a type
// graph takes it well under a second. QDU_DEMO_DOT_TIMEOUT (seconds) sets
// another limit.
constexpr std::chrono::seconds kDotTimeout{60};

// ---- Options. -----------------------------------------------------------------

enum PartBit : unsigned { kWalkPart = 1u << 0, kGraphPart = 1u << 1, kLogPart = 1u << 2 };

struct PartName {
  const char* mName;
  unsigned mBit;
  const char* mWhat;
};

constexpr PartName kParts[] = {
    {"walk", kWalkPart, "walk the scene; print the table report; write it and the file report"},
    {"graph", kGraphPart, "write the type graph; render it to SVG and PNG when dot is on PATH"},
    {"log", kLogPart, "drive the device memory logger through a few frames"},
};

struct Options {
  std::uint64_t mSize = kDefaultSize;
  std::chrono::seconds mDotTimeout = kDotTimeout;
  fs::path mOutput = kDefaultOutput;
  unsigned mParts = kWalkPart | kGraphPart | kLogPart;
  bool mBrowse = false;
  bool mHelp = false;
};

// Applies an option's value; answers what is wrong with it, or nothing.
using ApplyOption = std::optional<std::string> (*)(Options&, const std::string& value);

struct OptionSpec {
  const char* mLong;
  char mShort;
  const char* mValueName;  // null for a flag without a value
  const char* mHelp;
  ApplyOption mApply;
};

// A whole number of decimal digits alone, leading zeros and all; one beyond
// 64 bits reads as the largest. Nothing for any other text.
std::optional<std::uint64_t> WholeNumber(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (const char c : text) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (kLargest - digit) / 10) return kLargest;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<std::string> ApplySize(Options& options, const std::string& value) {
  const std::optional<std::uint64_t> size = WholeNumber(value);
  if (!size || *size < 1 || *size > kMaxSize) {
    return "the scene size must be a whole number from 1 to " + std::to_string(kMaxSize) + ", not '" + value + "'";
  }
  options.mSize = *size;
  return std::nullopt;
}

// QDU_DEMO_DOT_TIMEOUT, when set and not empty: a whole number of seconds,
// however large (a limit beyond any run is no limit).
std::optional<std::string> ApplyDotTimeout(Options& options) {
  const char* text = std::getenv("QDU_DEMO_DOT_TIMEOUT");
  if (!text || !*text) return std::nullopt;
  const std::optional<std::uint64_t> seconds = WholeNumber(text);
  if (!seconds || *seconds < 1) {
    return std::string("QDU_DEMO_DOT_TIMEOUT must be a whole number of seconds from 1, not '") + text + "'";
  }
  constexpr auto kLongest = static_cast<std::uint64_t>(std::chrono::seconds::max().count());
  options.mDotTimeout = std::chrono::seconds(static_cast<std::chrono::seconds::rep>(std::min(*seconds, kLongest)));
  return std::nullopt;
}

std::optional<std::string> ApplyOutput(Options& options, const std::string& value) {
  if (value.empty()) return std::string("the output folder must not be empty");
  options.mOutput = value;
  return std::nullopt;
}

std::optional<std::string> ApplyParts(Options& options, const std::string& value) {
  unsigned parts = 0;
  std::string_view rest = value;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view name = rest.substr(0, comma);
    const PartName* found = nullptr;
    for (const PartName& part : kParts) {
      if (name == part.mName) found = &part;
    }
    if (!found) {
      std::string known;
      for (const PartName& part : kParts) known += std::string(known.empty() ? "" : ", ") + part.mName;
      return "unknown part '" + std::string(name) + "' in '" + value + "' (the parts are " + known + ")";
    }
    parts |= found->mBit;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  options.mParts = parts;
  return std::nullopt;
}

std::optional<std::string> ApplyBrowse(Options& options, const std::string&) {
  options.mBrowse = true;
  return std::nullopt;
}

std::optional<std::string> ApplyHelp(Options& options, const std::string&) {
  options.mHelp = true;
  return std::nullopt;
}

constexpr OptionSpec kOptions[] = {
    {"size", 'n', "N", "about N objects for the walk to record (default 300, at most 10000000)", &ApplySize},
    {"output", 'o', "DIR", "the output folder, created when missing (default ./qdu-demo-output)", &ApplyOutput},
    {"parts", 'p', "LIST", "the parts to run, comma-separated (default walk,graph,log)", &ApplyParts},
    {"browse", 'b', nullptr, "then open the scene browser on the scene until its window is closed", &ApplyBrowse},
    {"help", 'h', nullptr, "show this help and exit", &ApplyHelp},
};

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "Usage: %s [options]\n"
               "\n"
               "Builds a sample scene of the Qel object model, walks it with QelDebugUtil's\n"
               "memory walker, prints the table report and writes the reports, the type graph\n"
               "and a device memory log into an output folder.\n"
               "\n"
               "Options:\n",
               kProgram);
  for (const OptionSpec& option : kOptions) {
    std::string left = std::string("-") + option.mShort + ", --" + option.mLong;
    if (option.mValueName) left += std::string(" ") + option.mValueName;
    std::fprintf(out, "  %-22s %s\n", left.c_str(), option.mHelp);
  }
  std::fprintf(out, "\nParts:\n");
  for (const PartName& part : kParts) std::fprintf(out, "  %-22s %s\n", part.mName, part.mWhat);
  std::fprintf(out,
               "\n"
               "Exit status: 0 when every part did its work (without dot on PATH the type\n"
               "graph is written but not rendered, as the standard error says); 1 when one\n"
               "could not (such as an output folder that cannot be created or written, a file\n"
               "of an earlier run that cannot be replaced, or a rendering that dot failed or\n"
               "did not finish in time), when --browse finds no display it can open, or when\n"
               "the standard output cannot be written; 2 for a bad option or a\n"
               "QDU_DEMO_DOT_TIMEOUT (dot's limit, in seconds) that is not a whole number\n"
               "from 1.\n");
}

const OptionSpec* FindOption(std::string_view name, bool isLong) {
  for (const OptionSpec& option : kOptions) {
    if (isLong ? name == option.mLong : name.size() == 1 && name[0] == option.mShort) return &option;
  }
  return nullptr;
}

// Reads "--name value", "--name=value", "-n value" and "-nvalue". Answers
// what is wrong with the command line, or nothing.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.size() < 2 || arg[0] != '-') return "unexpected argument '" + arg + "'";
    const bool isLong = arg[1] == '-';
    std::string name = isLong ? arg.substr(2) : arg.substr(1, 1);
    std::optional<std::string> attached;
    if (isLong) {
      if (const std::size_t equals = name.find('='); equals != std::string::npos) {
        attached = name.substr(equals + 1);
        name.resize(equals);
      }
    } else if (arg.size() > 2) {
      attached = arg.substr(2);
    }
    const OptionSpec* option = FindOption(name, isLong);
    if (!option || name.empty()) return "unknown option '" + arg + "'";
    std::string value;
    if (option->mValueName) {
      if (attached) {
        value = *attached;
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        return std::string("option '--") + option->mLong + "' needs a value (" + option->mValueName + ")";
      }
    } else if (attached) {
      return std::string("option '--") + option->mLong + "' takes no value";
    }
    if (auto wrong = option->mApply(options, value)) return wrong;
  }
  return std::nullopt;
}

// ---- What a run did. --------------------------------------------------------

struct WrittenFile {
  fs::path mPath;
  std::string mWhat;
};

struct Run {
  fs::path mOutput;  // absolute, its symbolic links and ".." resolved
  std::chrono::seconds mDotTimeout = kDotTimeout;  // for each rendering
  QduDemo::StagingFolder mStaging;
  std::vector<WrittenFile> mWritten;
  bool mFailed = false;

  // A message on the standard error.
  void Say(const std::string& message) const { std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str()); }
  void Fail(const std::string& message) {
    Say(message);
    mFailed = true;
  }
  fs::path File(const std::string& name) const { return mOutput / name; }
  // Where a part writes the file `name` until it is complete.
  fs::path Staged(const std::string& name) const { return mStaging / name; }
  // Moves a complete file of this run into the output folder and notes it;
  // fails, naming it, when what is there cannot be replaced.
  bool Keep(const std::string& name, const std::string& what) {
    if (auto reason = mStaging.Keep(name)) {
      Fail("could not replace " + File(name).string() + ": " + *reason);
      return false;
    }
    mWritten.push_back({File(name), what});
    return true;
  }
  // Fails for a file that could not be written whole, and drops what there is of it.
  void CouldNotWrite(const std::string& name, const std::string& reason) {
    Fail("could not write " + File(name).string() + ": " + reason);
    mStaging.Drop(name);
  }
  // Writes a file of the demo's own and keeps it.
  void Write(const std::string& name, const char* bytes, const std::string& what) {
    const auto lock = QduDemo::DeferInterruptions();
    if (auto reason = QduDemo::WriteFile(Staged(name), bytes ? bytes : "")) {
      CouldNotWrite(name, *reason);
    } else {
      Keep(name, what);
    }
  }
};

// An absolute path as the system goes along it, a name at a time, as
// `realpath -m` resolves it: a symbolic link gives way to its target, a ".."
// after it leads to the parent of that target, where the text alone would
// lead to the folder that holds the link. A name that does not exist yet is
// taken as it is written, and so is the target of a link that leads nowhere
// yet, so that the folder is made where the link points.
fs::path ResolvedPath(const fs::path& absolute, std::error_code& error) {
  constexpr int kMostLinks = 40;  // the system's own limit for one path
  std::vector<fs::path> names;    // the names still to go, the next one last
  const auto push = [&names](const fs::path& path) {
    const fs::path relative = path.relative_path();
    const std::vector<fs::path> parts(relative.begin(), relative.end());
    names.insert(names.end(), parts.rbegin(), parts.rend());
  };
  push(absolute);
  fs::path resolved = absolute.root_path();
  int links = 0;
  while (!names.empty()) {
    const fs::path name = std::move(names.back());
    names.pop_back();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      resolved = resolved.parent_path();
      continue;
    }
    fs::path next = resolved / name;
    struct stat info;
    if (::lstat(next.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      resolved = std::move(next);
      continue;
    }
    if (++links > kMostLinks) {
      error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
      return {};
    }
    const fs::path target = fs::read_symlink(next, error);
    if (error) return {};
    if (target.is_absolute()) resolved = target.root_path();
    push(target);
  }
  return resolved;
}

// Resolves the folder's path, creates the folder when missing and the run's
// staging folder in it, which proves that a file can be written there, so
// that no part starts work whose results it cannot keep.
std::optional<std::string> PrepareOutputFolder(Run& run, const fs::path& given) {
  std::error_code error;
  const fs::path absolute = fs::absolute(given, error);  // fails in a current folder that was removed
  if (!error) run.mOutput = ResolvedPath(absolute, error);
  if (error) return "cannot create the output folder '" + absolute.string() + "': " + error.message();
  const fs::path& folder = run.mOutput;
  // The library is given its paths as wide text, which holds the bytes of a
  // UTF-8 name alone; any other name would lead it to a folder of another.
  if (Qel::Objects::ToUtf8(Qel::Objects::FromUtf8(folder.c_str()).c_str()) != folder.string()) {
    return "the output folder's path '" + folder.string() +
           "' is not UTF-8 text, which the library's file paths must be";
  }
  if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
    return "the output folder '" + folder.string() + "' exists and is not a folder";
  }
  fs::create_directories(folder, error);
  if (error) return "cannot create the output folder '" + folder.string() + "': " + error.message();
  return run.mStaging.Create(folder);
}

// ---- The walk and its reports. -----------------------------------------------

void WriteReports(Run& run, RecordMemory& recorder) {
  const Qel::Objects::KStringA table = recorder.GetResults();
  std::printf(
      "\nMemory report: per type its bytes, objects and references; then, for a type also\n"
      "reached through other static types, those types and the objects first reached there.\n\n");
  std::fputs(table.GetBuffer() ? table.GetBuffer() : "", stdout);
  run.Write(kTableFile, table.GetBuffer(), "the table report, as printed above");

  const Qel::Objects::KString path(Qel::Objects::FromUtf8(run.Staged(kReportFile).c_str()).c_str());
  // The library makes the report's folder when it is missing.
  const auto lock = QduDemo::DeferInterruptions();
  const bool reported = recorder.DumpResultsToFile(path);
  const int reason = errno;
  if (reported) {
    run.Keep(kReportFile, "the file report: type, element size, bytes, objects, references");
  } else {
    run.CouldNotWrite(kReportFile, std::strerror(reason));
  }
}

// The first executable `name` on PATH.
std::optional<fs::path> FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    const fs::path candidate = fs::path(folder.empty() ? "." : std::string(folder)) / name;
    struct stat info;
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

// The name of the type graph's file of one format.
std::string GraphFile(const std::string& format) { return std::string(kGraphFile) + "." + format; }

// Runs dot on the graph for one output format, into the staging folder; its
// own messages go to our standard error. No shell is involved, so any path
// is safe. True when the rendering is complete.
bool RenderGraph(Run& run, const fs::path& dot, const fs::path& input, const std::string& format) {
  const std::string name = GraphFile(format);
  const std::chrono::seconds timeout = run.mDotTimeout;
  // It holds the interruption lock while this looks at what dot left.
  const QduDemo::ChildEnd end =
      QduDemo::RunChild({dot.string(), "-T" + format, "-o", run.Staged(name).string(), input.string()}, timeout);
  const std::string cannot = "dot could not render the type graph as " + format + " into " + run.File(name).string();
  if (end.mCannotRun) {
    run.Fail(cannot + ": cannot run " + dot.string() + ": " + *end.mCannotRun);
  } else if (end.mTimedOut) {
    run.Fail("dot did not render the type graph as " + format + " within " + std::to_string(timeout.count()) +
             " s and was stopped (QDU_DEMO_DOT_TIMEOUT sets the limit in seconds)");
  } else {
    std::error_code error;
    if (WIFSIGNALED(end.mStatus)) {
      const int signal = WTERMSIG(end.mStatus);
      run.Fail(cannot + ": it was ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")");
    } else if (WEXITSTATUS(end.mStatus) != 0) {
      run.Fail(cannot + ": it exited with status " + std::to_string(WEXITSTATUS(end.mStatus)));
    } else if (fs::file_size(run.Staged(name), error) > 0 && !error) {
      return true;
    } else {
      run.Fail(cannot + ": dot wrote nothing there");
    }
  }
  run.mStaging.Drop(name);
  return false;
}

// Keeps this run's graph and the renderings made of it. Every earlier
// rendering goes first, those that are replaced too, so that no rendering of
// another graph is ever found beside this run's, not even when the run is
// killed outright between two moves; one that cannot be removed keeps this
// run's graph out, and the earlier one stays.
void KeepGraph(Run& run, const std::vector<std::string>& rendered) {
  // What is not kept goes with the staging folder.
  const auto lock = QduDemo::DeferInterruptions();
  for (const char* format : kRenderings) {
    const fs::path earlier = run.File(GraphFile(format));
    if (::unlink(earlier.c_str()) != 0 && errno != ENOENT) {
      const int error = errno;
      run.Fail("could not remove " + earlier.string() + ", a rendering of an earlier graph: " + std::strerror(error) +
               "; this run's type graph is not kept beside it");
      return;  // the earlier graph keeps what is left of its renderings
    }
  }
  if (!run.Keep(GraphFile("dot"), "the type graph, Graphviz text")) return;
  for (const std::string& format : rendered) {
    run.Keep(GraphFile(format), "the type graph rendered as " + format + " by dot");
  }
}

void WriteGraph(Run& run, RecordMemory& recorder) {
  const Qel::Objects::KStringA graph = recorder.GetResultGraph();
  const std::string dotName = GraphFile("dot");
  {
    const auto lock = QduDemo::DeferInterruptions();
    if (auto reason = QduDemo::WriteFile(run.Staged(dotName), graph.GetBuffer() ? graph.GetBuffer() : "")) {
      run.CouldNotWrite(dotName, *reason);
      return;
    }
  }

  // The renderings are made from this run's graph, and kept with it.
  std::vector<std::string> rendered;
  const std::optional<fs::path> dot = FindOnPath("dot");
  if (dot) {
    for (const char* format : kRenderings) {
      if (RenderGraph(run, *dot, run.Staged(dotName), format)) rendered.push_back(format);
    }
  }
  KeepGraph(run, rendered);
  if (!dot) {
    // Not a failure: the renderings are made when dot is there.
    run.Say("Graphviz's dot is not on PATH, so the type graph was not rendered as svg or png: install the "
            "Debian package graphviz, or render " +
            run.File(dotName).string() + " yourself");
  }
}

// ---- The device memory logger. -----------------------------------------------

// One step of the frames below: a resource created or released.
struct ResourceStep {
  const wchar_t* mType;
  bool mCreated;
  std::uint64_t mBytes;
};

constexpr std::uint64_t kMB = 1u << 20;
constexpr std::uint64_t kDeviceBudget = 64 * kMB;  // pressure is the share of it in use

// Five frames of a host: it loads its buffers and textures, adds a shadow
// map, resizes its render target, unloads a level and finally releases all.
const std::vector<std::vector<ResourceStep>> kFrames = {
    {{L"Qel::Devices::VertexBuffer", true, 6 * kMB},
     {L"Qel::Devices::IndexBuffer", true, 2 * kMB},
     {L"Qel::Devices::Texture2D", true, 16 * kMB},
     {L"Qel::Devices::RenderTarget", true, 8 * kMB}},
    {{L"Qel::Devices::Texture2D", true, 4 * kMB}, {L"Qel::Devices::DepthStencil", true, 8 * kMB}},
    {{L"Qel::Devices::RenderTarget", false, 8 * kMB}, {L"Qel::Devices::RenderTarget", true, 12 * kMB}},
    {{L"Qel::Devices::Texture2D", false, 4 * kMB}, {L"Qel::Devices::VertexBuffer", false, 6 * kMB}},
    {{L"Qel::Devices::IndexBuffer", false, 2 * kMB},
     {L"Qel::Devices::Texture2D", false, 16 * kMB},
     {L"Qel::Devices::RenderTarget", false, 12 * kMB},
     {L"Qel::Devices::DepthStencil", false, 8 * kMB}},
};

// The lines of the log: its header, and per frame its start, its steps and
// its end.
std::size_t LogLines() {
  std::size_t lines = 1;
  for (const auto& frame : kFrames) lines += frame.size() + 2;
  return lines;
}

void DriveLogger(Run& run) {
  // The log folder must be set before the logger is first asked for: that
  // call creates the file. The logger writes into the staging folder.
  Qel::Devices::Sys::DefaultFileHandler().SetLogFolder(run.Staged("").string());
  Qel::Objects::MemoryMonitor& monitor = Qel::Objects::ObjModel::DefaultMemoryMonitor();
  std::uint64_t used = 0;
  monitor.SetUsedDeviceMemory(used);
  monitor.SetDeviceMemoryPressure(0.0f);

  // A clock of our own, so that every run logs the same frame times: ticks
  // are microseconds, a frame takes 16.667 ms and each step 2 ms of it.
  std::int64_t ticks = 5'000'000;
  Qel::OS::SetManualClock(ticks);

  std::printf("\nDevice memory log: %zu frames, into %s\n", kFrames.size(), run.File(kLogFile).c_str());
  std::fflush(stdout);  // the logger prints a line of its own when it creates the file
  bool kept = false;
  {
    // One step in the staging folder, from the logger's making, when the
    // file handler makes the log folder if it is missing, to the keeping of
    // the log: the logger's writer works there on a thread of its own until
    // the logger is stopped. The frames take a few milliseconds; the stop
    // waits at most for the writer's pause between batches.
    const auto lock = QduDemo::DeferInterruptions();
    Qel::Utilities::AMemoryLogger* logger = GetMemLoggerInstance();
    for (const auto& frame : kFrames) {
      const std::int64_t frameStart = ticks;
      logger->FrameStart();
      for (const ResourceStep& step : frame) {
        ticks += 2'000;
        Qel::OS::SetManualClock(ticks);
        used = step.mCreated ? used + step.mBytes : used - step.mBytes;
        monitor.SetUsedDeviceMemory(used);
        monitor.SetDeviceMemoryPressure(static_cast<float>(used) / static_cast<float>(kDeviceBudget));
        const Qel::Utilities::ResourceMemoryEvent event{Qel::Objects::Intern(step.mType), step.mCreated,
                                                        step.mBytes};
        logger->LogResource(&event);
      }
      ticks = frameStart + 16'000;
      Qel::OS::SetManualClock(ticks);
      logger->FrameEnd();
      ticks = frameStart + 16'667;
      Qel::OS::SetManualClock(ticks);
    }
    logger->Stop();  // returns once every line is in the file
    Qel::OS::UseSystemClock();

    // The logger says on the standard error why it could not open or write
    // its file; the log is kept only with every line.
    std::ifstream file(run.Staged(kLogFile), std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = log.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    if (lines != LogLines()) {
      run.CouldNotWrite(kLogFile,
                        "it holds " + std::to_string(lines) + " of its " + std::to_string(LogLines()) + " lines");
    } else {
      kept = run.Keep(kLogFile, "the device memory log, comma-separated");
    }
  }
  if (kept) std::printf("The device memory log is %s\n", run.File(kLogFile).c_str());
}

// ---- The run. -----------------------------------------------------------------

int RunDemo(const Options& options) {
  // Before any part, so that no work is done for a browser that cannot open.
  if (options.mBrowse) {
    if (auto problem = QduDemo::DisplayProblem()) {
      std::fprintf(stderr, "%s: cannot open the scene browser: %s\n", kProgram, problem->c_str());
      return kFailed;
    }
  }
  Run run;
  run.mDotTimeout = options.mDotTimeout;
  if (auto wrong = PrepareOutputFolder(run, options.mOutput)) {
    std::fprintf(stderr, "%s: %s\n", kProgram, wrong->c_str());
    return kFailed;
  }

  // The parts that need the scene, and the browser, share one, built for them.
  std::optional<QduDemo::SampleScene> sample;
  if ((options.mParts & (kWalkPart | kGraphPart)) || options.mBrowse) sample.emplace(options.mSize);
  if (options.mParts & (kWalkPart | kGraphPart)) {
    QduDemo::SampleScene& scene = *sample;
    std::printf(
        "Sample scene: %" PRIu64 " groups of the object model below one spatial root; %" PRIu64
        " objects for the walk from the root, %" PRIu64 " render nodes and cells in the spatial structure.\n",
        scene.GroupCount(), scene.ObjectCount(), scene.SpatialNodeCount());
    RecordMemory recorder;
    const auto start = std::chrono::steady_clock::now();
    scene.Walk(&recorder);
    scene.WalkRenderNodes(&recorder);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("Walked the scene from its root, then its group and render nodes, in %.2f ms: %" PRIu64
                " objects recorded.\n",
                took.count(), QduDemo::RecordedObjects(recorder));
    if (options.mParts & kWalkPart) WriteReports(run, recorder);
    if (options.mParts & kGraphPart) WriteGraph(run, recorder);
  }
  if (options.mParts & kLogPart) DriveLogger(run);
  run.mStaging.Remove();

  std::printf("\n%s the output folder %s:\n", run.mWritten.empty() ? "Nothing written to" : "Wrote to",
              run.mOutput.c_str());
  for (const WrittenFile& file : run.mWritten) {
    std::error_code error;
    const std::uintmax_t bytes = fs::file_size(file.mPath, error);
    std::printf("  %-20s %9ju bytes  %s\n", file.mPath.filename().c_str(), bytes, file.mWhat.c_str());
  }
  if (run.mFailed) std::printf("Some parts failed: see the messages above.\n");
  if (options.mBrowse) {
    std::printf("\nOpening the scene browser; close its window to end the demo.\n");
    std::fflush(stdout);
    if (QduDemo::Browse({sample->Root()}) != 0) run.mFailed = true;
  }
  return run.mFailed ? kFailed : kSucceeded;
}

// The table, the help and the list of files go to the standard output: a
// run whose output was lost (a full disk, a closed pipe) did not do its work.
bool StandardOutputWritten() {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  const int error = errno;
  std::fprintf(stderr, "%s: could not write the standard output%s%s\n", kProgram, error ? ": " : "",
               error ? std::strerror(error) : "");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QduDemo::HandleInterruptions();  // before any thread is started
  Options options;
  if (auto wrong = ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", kProgram, wrong->c_str(), kProgram);
    return kBadUsage;
  }
  int status = kSucceeded;
  if (options.mHelp) {
    PrintUsage(stdout);
  } else if (auto wrong = ApplyDotTimeout(options)) {
    std::fprintf(stderr, "%s: %s\n", kProgram, wrong->c_str());
    return kBadUsage;
  } else {
    status = RunDemo(options);
  }
  return StandardOutputWritten() ? status : kFailed;
}
