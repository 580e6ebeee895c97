// The built demo program as a user runs it: a process of its own, in a
// process group of its own (which a test signals as a terminal's Ctrl-C
// signals the job), started in a folder, its standard output and error read
// through pipes (a file size limit that a test sets on it leaves pipes
// alone), or its standard output a pipe that no one reads.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace QduTest {

// Changes to the test's environment: a variable set, or unset (nullopt).
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct Launch {
  std::vector<std::string> args;  // after the program's path
  Environment env;
  std::vector<std::string> through;  // a program with its arguments that runs the demo (setpriv, prlimit)
  bool outputUnread = false;         // the standard output a pipe whose reading end is closed, as after `| head`
};

struct Finished {
  int status = -1;        // the exit status, or -1 when the program did not exit normally
  int signal = 0;         // the signal that ended it, if one did
  bool timedOut = false;  // it did not end in time and was killed with its group
  std::string out;
  std::string err;
};

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Whether any process of the group still lives (a zombie that no one waits
// for counts, as it holds its place).
inline bool GroupLives(pid_t group) { return ::kill(-group, 0) == 0 || errno != ESRCH; }

// The names in a folder; none when there is no folder.
inline std::set<std::string> EntriesOf(const std::filesystem::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Whether the process has ended: gone, or a zombie that its parent (for an
// orphan, the system's first process) has not reaped yet.
inline bool Ended(pid_t pid) {
  if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t paren = line.rfind(')');  // the state follows the program's name, which may hold blanks
  return paren != std::string::npos && paren + 2 < line.size() && (line[paren + 2] == 'Z' || line[paren + 2] == 'X');
}

// Whether the process ends within `limit`.
inline bool EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!Ended(pid)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class DemoProcess {
 public:
  DemoProcess(const std::filesystem::path& folder, const Launch& launch) {
    std::vector<std::string> command = launch.through;
    command.push_back(QDU_DEMO_PROGRAM);
    command.insert(command.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv;
    for (std::string& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
      bool changed = false;
      for (const auto& [name, value] : launch.env) {
        changed |= std::strncmp(*e, (name + "=").c_str(), name.size() + 1) == 0;
      }
      if (!changed) envStrings.push_back(*e);
    }
    for (const auto& [name, value] : launch.env) {
      if (value) envStrings.push_back(name + "=" + *value);
    }
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "no pipe: " << std::strerror(errno);
      return;
    }
    if (launch.outputUnread) {
      ::close(out[0]);  // before the demo starts, so that none of its writes finds a reader
      out[0] = -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The signals that a test sends start at their defaults, as from a
    // terminal, even when the tests run where they are ignored (under nohup,
    // as a background job), which the demo would keep.
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int error = ::posix_spawnp(&mPid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    mFds[0] = out[0];
    mFds[1] = err[0];
    if (error != 0) {
      ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(error);
      mPid = 0;
    }
  }

  ~DemoProcess() {
    if (mPid > 0 && !mReaped) Wait(std::chrono::seconds(0));
    if (mPid > 0) ::kill(-mPid, SIGKILL);  // whatever of the group is left
    for (int& fd : mFds) {
      if (fd >= 0) ::close(fd);
    }
  }
  DemoProcess(const DemoProcess&) = delete;
  DemoProcess& operator=(const DemoProcess&) = delete;

  pid_t Pid() const { return mPid; }
  // The demo alone, or its whole group as a terminal's Ctrl-C.
  void Signal(int signal, bool group) { ::kill(group ? -mPid : mPid, signal); }

  // Reads what the demo prints until it ends, and a little longer for what
  // is still on its way; kills its group when it has not ended within `limit`.
  Finished Wait(std::chrono::seconds limit = std::chrono::seconds(120)) {
    Finished finished;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::optional<std::chrono::steady_clock::time_point> drainUntil;
    int status = 0;
    while (mPid > 0) {
      pollfd polls[2];
      int count = 0;
      for (int i = 0; i < 2; ++i) {
        if (mFds[i] >= 0) polls[count++] = {mFds[i], POLLIN, 0};
      }
      if (count > 0) ::poll(polls, count, 20);
      for (int i = 0; i < count; ++i) {
        if (!(polls[i].revents & (POLLIN | POLLHUP))) continue;
        char buffer[4096];
        const ssize_t got = ::read(polls[i].fd, buffer, sizeof buffer);
        const int which = polls[i].fd == mFds[0] ? 0 : 1;
        if (got > 0) {
          (which == 0 ? finished.out : finished.err).append(buffer, static_cast<std::size_t>(got));
        } else {
          ::close(mFds[which]);
          mFds[which] = -1;
        }
      }
      if (count == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const auto now = std::chrono::steady_clock::now();
      if (!mReaped && ::waitpid(mPid, &status, WNOHANG) == mPid) {
        mReaped = true;
        finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        finished.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        drainUntil = now + std::chrono::seconds(1);  // a child that lives on may hold the pipes
      }
      if (!mReaped && now >= deadline) {
        finished.timedOut = true;
        ::kill(-mPid, SIGKILL);
      }
      if (mReaped && (count == 0 || now >= *drainUntil)) break;
    }
    return finished;
  }

 private:
  pid_t mPid = 0;
  bool mReaped = false;
  int mFds[2] = {-1, -1};  // the demo's standard output and error
};

inline Finished RunDemo(const std::filesystem::path& folder, const std::vector<std::string>& args,
                        const Environment& env = {}) {
  return DemoProcess(folder, Launch{args, env, {}}).Wait();
}

}  // namespace QduTest
