#pragma once

// A program the tests start and watch: its environment, its standard error
// (kept in a file, read at any time), its exit code or signal, and waits
// with deadlines.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// The test's own environment with some variables set or removed.
class Environment {
 public:
  Environment();
  void Set(const std::string& name, const std::string& value);
  void Unset(const std::string& name);
  std::vector<std::string> Entries() const;

 private:
  std::map<std::string, std::string> variables_;
};

// The saver's environment on a private X server: that display, software GL
// with two rasterizer threads (the tests run side by side), no host window
// and no extension hidden, unless a test sets them.
Environment SaverEnvironmentOn(const std::string& display);

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] (looked up in PATH) in a process group of its own, from
  // `directory` when one is given; false if it could not be started.
  bool Start(const std::vector<std::string>& argv, const Environment& environment,
             const std::string& directory = "");

  pid_t Pid() const { return pid_; }
  // Whether it has not ended yet; an ended one is left for WaitForExit.
  bool Running() const;
  // Its exit code; kTimedOut if it is still running after the deadline (it
  // is left running), kSignalled if a signal ended it.
  static constexpr int kTimedOut = -1;
  static constexpr int kSignalled = -2;
  int WaitForExit(int timeoutMilliseconds);
  // The signal that ended it, once WaitForExit answered kSignalled.
  int EndingSignal() const { return endingSignal_; }
  void Signal(int number) const;
  // Everything it has written to standard error so far.
  std::string ErrorOutput() const;

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int endingSignal_ = 0;
  int exitCode_ = 0;
  std::string errorFile_;
};

// Pauses between two looks at something the test waits for.
void PauseMilliseconds(int milliseconds);
// Milliseconds on a clock that never goes back.
long long NowMilliseconds();
