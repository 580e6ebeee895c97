// scripts/build.sh, which the demo's command and the tests' command run, as
// a user runs it: a log that it cannot write is named with the system's
// reason before anything is configured, rather than an earlier run's log
// being shown as this run's.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using QduTest::TempFolder;

struct ScriptRun {
  int status = -1;
  std::string err;
};

// Runs the script with `args` (through `through`, a program that runs it)
// and reads its standard error; its standard output is dropped.
ScriptRun RunBuildScript(const std::vector<std::string>& through, const std::vector<std::string>& args) {
  std::string command = "exec";
  for (const std::string& word : through) command += " '" + word + "'";
  command += " '" QDU_SOURCE_DIR "/scripts/build.sh'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " 2>&1 >/dev/null";
  ScriptRun run;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.err.append(buffer, got);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(BuildScriptTest, WithoutABuildFolderItSaysHowItIsRun) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--brief"}}) {
    SCOPED_TRACE(args.empty() ? "no argument" : "--brief alone");
    const ScriptRun run = RunBuildScript({}, args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "usage: scripts/build.sh [--brief] <build-dir> [cmake options...]\n");
  }
}

TEST(BuildScriptTest, ALogThatCannotBeWrittenIsNamedWithTheReason) {
  TempFolder folder{"qdu-build-script"};
  const std::string earlier = "an earlier run's log, which must not pass for this run's\n";
  const bool root = ::geteuid() == 0;
  const bool setpriv = ::access("/usr/bin/setpriv", X_OK) == 0;
  struct Case {
    const char* name;
    bool brief;
    const char* log;  // after the build folder's path
    const char* what;
    bool folderInPlace;  // a folder in the log's place, else an earlier log in a folder the user may not write
    int error;
  };
  const Case cases[] = {
      {"a folder in the configure log's place", false, ".configure.log", "configure log", true, EISDIR},
      {"--brief: a folder in the build log's place", true, ".build.log", "build log", true, EISDIR},
      {"an earlier configure log that the user may not write", false, ".configure.log", "configure log", false,
       EACCES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path place = folder / (std::string("case-") + (c.folderInPlace ? "folder-" : "denied-") + c.log);
    fs::create_directories(place);
    const fs::path build = place / "build";
    const fs::path log = build.string() + c.log;
    std::vector<std::string> through;
    if (c.folderInPlace) {
      fs::create_directories(log);
      std::ofstream(log / "inside") << earlier;
    } else {
      // Root may write anything: it runs the script as a user of no files.
      if (root && !setpriv) {
        std::printf("[ SKIPPED  ] %s: needs setpriv to run the script as another user\n", c.name);
        continue;
      }
      std::ofstream(log) << earlier;
      fs::permissions(log, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      fs::permissions(place, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
      fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
      if (root) through = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    std::vector<std::string> args;
    if (c.brief) args.push_back("--brief");
    args.push_back(build.string());
    const ScriptRun run = RunBuildScript(through, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "build: cannot write the " + std::string(c.what) + " " + log.string() + ": " +
                           std::strerror(c.error) + "\n");
    EXPECT_FALSE(fs::exists(build)) << "nothing was configured";
    if (!c.folderInPlace) {
      EXPECT_EQ(QduTest::ReadBytes(log), earlier) << "the earlier log is left as it was";
      fs::permissions(place, fs::perms::owner_all);
    }
  }
}

}  // namespace
