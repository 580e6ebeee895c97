// An X server of the process's own for desktop tests and benchmarks: Xvfb on
// a display number that the server picks itself (-displayfd), so that any
// number of test processes can run at once, admitting only the holders of a
// cookie that xauth writes into a folder under the system temporary folder.
// Once it runs, DISPLAY, XAUTHORITY and GDK_BACKEND=x11 point this process at
// it. The server goes with the object, or with the process if that dies
// first.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace QduTest {

class VirtualDisplay {
 public:
  VirtualDisplay() { Start(); }
  ~VirtualDisplay() {
    if (mServer > 0) {
      ::kill(mServer, SIGTERM);
      ::waitpid(mServer, nullptr, 0);
    }
    std::error_code ignored;
    if (!mFolder.empty()) std::filesystem::remove_all(mFolder, ignored);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool Ready() const { return !mName.empty(); }
  // Why the server does not run.
  const std::string& Problem() const { return mProblem; }
  // ":N".
  const std::string& Name() const { return mName; }

 private:
  // Starts a program with its output into the server's log and no
  // descriptor of this process's but `keep`. Everything is made before the
  // fork, so that the child only makes system calls, as a child of a
  // process with threads must.
  pid_t Spawn(const std::vector<std::string>& arguments, int keep = -1) const {
    const std::string log = (mFolder / "xvfb.log").string();
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      ::dup2(output, STDOUT_FILENO);
      ::dup2(output, STDERR_FILENO);
      for (int fd = 3; fd < 1024; ++fd)
        if (fd != keep) ::close(fd);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    return child;
  }

  // Runs a program to its end; its exit status.
  int Run(const std::vector<std::string>& arguments) const {
    pid_t child = Spawn(arguments);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Log() const {
    std::ifstream file(mFolder / "xvfb.log");
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  bool Fail(const std::string& problem) {
    mProblem = problem + "\n" + Log();
    return false;
  }

  bool Start() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qdu-xvfb-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return Fail("no folder like " + pattern);
    mFolder = pattern;
    const std::string authority = (mFolder / "Xauthority").string();

    std::random_device device;
    std::string cookie;
    for (int i = 0; i < 4; ++i) {
      char hex[9];
      std::snprintf(hex, sizeof hex, "%08x", device());
      cookie += hex;
    }
    // The server takes every cookie in its file, whatever display it names.
    if (Run({"xauth", "-q", "-f", authority, "add", ":0", ".", cookie}) != 0)
      return Fail("xauth cannot write " + authority);

    int pipe[2];
    if (::pipe(pipe) != 0) return Fail("no pipe");
    mServer = Spawn({"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     "-auth", authority},
                    pipe[1]);
    ::close(pipe[1]);
    std::string number;
    pollfd waiting{pipe[0], POLLIN, 0};
    char c = 0;
    while (number.find('\n') == std::string::npos && ::poll(&waiting, 1, 20000) > 0 && ::read(pipe[0], &c, 1) == 1)
      number += c;
    ::close(pipe[0]);
    if (mServer < 0 || number.find('\n') == std::string::npos) return Fail("Xvfb did not start (is it installed?)");
    number.pop_back();

    const std::string name = ":" + number;
    if (Run({"xauth", "-q", "-f", authority, "add", name, ".", cookie}) != 0)
      return Fail("xauth cannot write " + authority);
    ::setenv("DISPLAY", name.c_str(), 1);
    ::setenv("XAUTHORITY", authority.c_str(), 1);
    ::setenv("GDK_BACKEND", "x11", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    mName = name;
    return true;
  }

  std::filesystem::path mFolder;
  pid_t mServer = -1;
  std::string mName;
  std::string mProblem;
};

}  // namespace QduTest
