// The demo host's output folder as a user finds it after any run: each file
// there is either the one that an earlier run left or the complete one of
// this run, never one cut short, whatever ends the run (a Ctrl-C, SIGTERM, a
// failure half-way, another run writing the same folder at once).
//
// A run writes its files into a staging folder of its own inside the output
// folder and moves each into place (a rename) once it is complete. A file
// that cannot be moved there, such as another user's file of an earlier run
// in a shared sticky folder like /tmp, stays as it was, and the run says so.
// SIGINT, SIGTERM and SIGHUP are handled on a thread of their own, which
// stops the child process that runs (Graphviz's dot) with its process group,
// removes the staging folder and then ends the process by the signal, as the
// signal would have ended it; one that the process was started to ignore
// (under nohup, as a shell's background job) stays ignored. Every step that
// works in the staging folder holds the interruption lock (DeferInterruptions)
// from its first touch of the folder to its last, so that the folder never
// goes from under a step, which would then report a failure that the
// interruption caused; once the handler holds the lock, no step starts. A
// child is also killed when the demo dies without cleaning up (SIGKILL).
#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QduDemo {

// Call first in main, before any thread is started: blocks the three signals
// in this thread, and so in every thread started later, and starts the
// thread that handles them. A write past a file size limit (ulimit -f) then
// fails and is reported rather than ending the process, and so does a write
// to a closed pipe.
void HandleInterruptions();

// While the returned lock is held, an interruption waits before it cleans
// up; a step that holds it may take it again (it is recursive). Held over
// every step that works in the staging folder, and never over a wait for
// anything but the file system: an interruption waits as long as the step.
std::unique_lock<std::recursive_mutex> DeferInterruptions();

// Writes the bytes to a new file or over an old one. The system's reason
// when it cannot open, write or close it.
std::optional<std::string> WriteFile(const std::filesystem::path& path, std::string_view bytes);

class StagingFolder {
 public:
  StagingFolder() = default;
  ~StagingFolder() { Remove(); }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  // Makes the folder in `output` and writes a file there, so that no part
  // starts work whose results it cannot keep. What is wrong when it cannot.
  std::optional<std::string> Create(const std::filesystem::path& output);
  // Where the run writes the file `name` until it is complete.
  std::filesystem::path operator/(const std::string& name) const { return mPath / name; }
  // Moves the complete file `name` into the output folder in place of what
  // is there. The system's reason when it cannot; the file is then dropped.
  std::optional<std::string> Keep(const std::string& name);
  // Drops the file `name`.
  void Drop(const std::string& name);
  // Removes the folder with what it still holds.
  void Remove();

 private:
  std::filesystem::path mOutput;
  std::filesystem::path mPath;  // empty when there is none
};

// How a child process ended.
struct ChildEnd {
  std::optional<std::string> mCannotRun;  // the system's reason why the program could not be run
  bool mTimedOut = false;                 // it was killed at the end of its time
  int mStatus = 0;                        // as waitpid gives it
  // Held from the child's end, so that what it left in the staging folder
  // is looked at before an interruption can clean up.
  std::unique_lock<std::recursive_mutex> mLock;
};

// Runs the program `args[0]` with `args`, on the demo's standard output and
// error, in a process group of its own, and waits for it at most `timeout`;
// then kills the group. An interruption meanwhile kills the group too, and
// when the program ends, what is left of its group (processes that it
// started and left behind) is killed with it. Called without the
// interruption lock, which it takes for each short step, and which the
// answer holds once the child has ended.
ChildEnd RunChild(const std::vector<std::string>& args, std::chrono::seconds timeout);

}  // namespace QduDemo
