// The demo host's output folder: the staging folder, whole files moved into
// place, the child process, and the thread that cleans up when the run is
// interrupted.
#include "demo/Outputs.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

extern char** environ;

namespace QduDemo {

namespace fs = std::filesystem;

namespace {

// What an interruption must undo. The lock is held by every step that makes
// or moves what is listed here or works in the staging folder, so that the
// handler never finds one half done nor takes the folder from under one, and
// by the handler from the signal to the end of the process.
struct Interruptible {
  std::recursive_mutex mMutex;
  fs::path mStaging;  // empty when there is none
  pid_t mChild = 0;   // 0 when none runs, or it has been waited for
};

Interruptible& State() {
  static auto* state = new Interruptible;  // never destroyed: a signal may come while the process exits
  return *state;
}

// SIGINT, SIGTERM and SIGHUP, but for those that the process was started to
// ignore (nohup ignores SIGHUP, a shell's background job SIGINT): they stay
// ignored, by the demo and by its child. Read once, in main's first call.
sigset_t InterruptionSignals() {
  static const sigset_t signals = [] {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction inherited {};
      if (::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
      sigaddset(&set, signal);
    }
    return set;
  }();
  return signals;
}

std::string Reason(int error) { return std::strerror(error); }

// Removes the folder and what it holds. Again when the logger's writer made
// its file anew in the folder meanwhile.
void RemoveFolder(const fs::path& folder) {
  if (folder.empty()) return;
  for (int attempt = 0; attempt < 50; ++attempt) {
    std::error_code error;
    fs::remove_all(folder, error);
    if (!fs::exists(folder, error)) return;
  }
}

// Kills the child's process group, what is left of it when the child has
// ended, and reaps the child. Until it is reaped, the child's number names
// its group, so the signal reaches no process of another.
void EndGroup(pid_t child, int* status) {
  ::kill(-child, SIGKILL);
  while (::waitpid(child, status, 0) < 0 && errno == EINTR) {
  }
}

[[noreturn]] void CleanUpAndEnd(int signal) {
  Interruptible& state = State();
  state.mMutex.lock();  // never unlocked: the process ends here
  if (state.mChild > 0) EndGroup(state.mChild, nullptr);
  RemoveFolder(state.mStaging);
  std::signal(signal, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(signal);  // to this thread, the only one that no longer blocks it
  ::_exit(128 + signal);
}

}  // namespace

void HandleInterruptions() {
  const sigset_t set = InterruptionSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  std::thread([set] {
    int signal = 0;
    while (::sigwait(&set, &signal) != 0) {
    }
    CleanUpAndEnd(signal);
  }).detach();
}

std::unique_lock<std::recursive_mutex> DeferInterruptions() {
  return std::unique_lock<std::recursive_mutex>(State().mMutex);
}

std::optional<std::string> WriteFile(const fs::path& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return Reason(errno);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int writeError = errno;
  // The close stores what the stream still buffers, and may fail for it.
  if (std::fclose(file) != 0 && written) return Reason(errno);
  if (!written) return Reason(writeError);
  return std::nullopt;
}

// ---- The staging folder. ------------------------------------------------------

std::optional<std::string> StagingFolder::Create(const fs::path& output) {
  const std::string cannot = "cannot write to the output folder '" + output.string() + "': ";
  std::string pattern = (output / ".qdu-demo-XXXXXX").string();
  const auto lock = DeferInterruptions();
  if (!::mkdtemp(pattern.data())) return cannot + Reason(errno);
  mOutput = output;
  mPath = pattern;
  State().mStaging = mPath;
  const fs::path probe = mPath / "probe";
  if (auto reason = WriteFile(probe, "ok")) return cannot + *reason;
  Drop("probe");
  return std::nullopt;
}

std::optional<std::string> StagingFolder::Keep(const std::string& name) {
  const auto lock = DeferInterruptions();
  if (::rename((mPath / name).c_str(), (mOutput / name).c_str()) == 0) return std::nullopt;
  const int error = errno;
  ::unlink((mPath / name).c_str());
  return Reason(error);
}

void StagingFolder::Drop(const std::string& name) {
  const auto lock = DeferInterruptions();
  ::unlink((mPath / name).c_str());
}

void StagingFolder::Remove() {
  if (mPath.empty()) return;
  const auto lock = DeferInterruptions();
  RemoveFolder(mPath);
  State().mStaging.clear();
  mPath.clear();
}

// ---- The child process. -------------------------------------------------------

ChildEnd RunChild(const std::vector<std::string>& args, std::chrono::seconds timeout) {
  std::vector<std::string> strings = args;
  std::vector<char*> argv;
  for (std::string& arg : strings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  ChildEnd end;

  // The child writes the reason here when it cannot run the program; the
  // pipe closes at the program's start.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    end.mCannotRun = Reason(errno);
    return end;
  }
  const sigset_t signals = InterruptionSignals();
  const pid_t parent = ::getpid();
  Interruptible& state = State();
  pid_t child = 0;
  int forkError = 0;
  {
    const auto lock = DeferInterruptions();
    child = ::fork();
    forkError = errno;
    if (child == 0) {
      // Only calls that are safe in the child of a process with threads.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // killed with the demo, however the demo ends
      if (::getppid() != parent) ::_exit(127);
      // A process group of its own, out of reach of a Ctrl-C to the demo's
      // group: the demo stops it when it is interrupted, and lets it finish
      // when it ignores the signal. Graphviz's dot answers SIGINT with what
      // it has drawn so far and a success, which would pass for a rendering.
      // Out of the terminal's foreground group, its messages still go to
      // the terminal when it stops background writers (stty tostop). The
      // parent makes the group too, so that it is there before an
      // interruption can signal it.
      ::setpgid(0, 0);
      std::signal(SIGTTOU, SIG_IGN);
      std::signal(SIGXFSZ, SIG_DFL);
      std::signal(SIGPIPE, SIG_DFL);
      ::sigprocmask(SIG_UNBLOCK, &signals, nullptr);
      ::execve(argv[0], argv.data(), environ);
      const int error = errno;
      if (::write(report[1], &error, sizeof error) < 0) {
        // the parent then sees the program end with 127
      }
      ::_exit(127);
    }
    if (child > 0) {
      ::setpgid(child, child);  // fails once the child has made the group and run the program
      state.mChild = child;
    }
  }
  ::close(report[1]);
  if (child < 0) {
    ::close(report[0]);
    end.mCannotRun = Reason(forkError);
    return end;
  }
  int execError = 0;
  ssize_t got = 0;
  while ((got = ::read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);

  // Waits in short steps, each under the lock, so that the handler never
  // kills a process group whose leader was reaped (whose number another
  // may get). The child's end is seen without reaping it, so that what is
  // left of its group can be killed by its number. A limit beyond the
  // clock's range is no limit.
  const auto start = std::chrono::steady_clock::now();
  const auto deadline =
      timeout < std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::time_point::max() - start)
          ? start + timeout
          : std::chrono::steady_clock::time_point::max();
  for (auto pause = std::chrono::milliseconds(1);; pause = std::min(2 * pause, std::chrono::milliseconds(50))) {
    auto lock = DeferInterruptions();
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child) {
      EndGroup(child, &end.mStatus);
      state.mChild = 0;
      end.mLock = std::move(lock);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      EndGroup(child, &end.mStatus);
      state.mChild = 0;
      end.mTimedOut = true;
      end.mLock = std::move(lock);
      return end;
    }
    lock.unlock();
    std::this_thread::sleep_for(pause);
  }
  if (got == static_cast<ssize_t>(sizeof execError)) end.mCannotRun = Reason(execError);
  return end;
}

}  // namespace QduDemo
