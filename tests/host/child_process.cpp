/*
 * Runs a program for a test: Start forks and execs it with standard error going to a temporary
 * file, Running peeks at its state, and WaitForExit collects and remembers its result. The pid_
 * and reaped_ fields tie these together, because a reaped child's number may pass to another
 * process and must not be signalled or waited for again. Environment holds a copy of the test's
 * variables, which Start turns into NAME=value strings for the child.
 */
#include "tests/host/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

Environment::Environment() {
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const size_t equals = text.find('=');
    // Splits at the first '=', so "A=b=c" gives the name A and the value "b=c".
    if (equals != std::string::npos) variables_[text.substr(0, equals)] = text.substr(equals + 1);
  }
}

void Environment::Set(const std::string& name, const std::string& value) {
  variables_[name] = value;
}

void Environment::Unset(const std::string& name) {
  variables_.erase(name);
}

Environment SaverEnvironmentOn(const std::string& display) {
  Environment environment;
  environment.Set("DISPLAY", display);
  environment.Set("LIBGL_ALWAYS_SOFTWARE", "1");
  environment.Set("LP_NUM_THREADS", "2");
  environment.Unset("XSCREENSAVER_WINDOW");
  environment.Unset("LUMORA_EXTENSION_OVERRIDE");
  return environment;
}

std::vector<std::string> Environment::Entries() const {
  std::vector<std::string> entries;
  for (const auto& variable : variables_) entries.push_back(variable.first + "=" + variable.second);
  return entries;
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (!errorFile_.empty()) unlink(errorFile_.c_str());
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const Environment& environment,
                         const std::string& directory) {
  char pattern[] = "/tmp/lumora-stderr-XXXXXX";
  const int errorFd = mkstemp(pattern);
  if (errorFd < 0) return false;
  errorFile_ = pattern;
  const std::vector<std::string> entries = environment.Entries();
  std::vector<char*> args;
  // These pointers borrow from argv and entries, which outlive the fork. Both arrays are built
  // before it, so the child allocates nothing between fork and exec.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const std::string& entry : entries) env.push_back(const_cast<char*>(entry.c_str()));
  env.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    setpgid(0, 0);
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, 0);
    dup2(nothing, 1);
    dup2(errorFd, 2);
    // Start has already answered true by now, so a failed chdir or exec shows only as exit code
    // 126 or 127 from WaitForExit.
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    environ = env.data();
    execvp(args[0], args.data());
    _exit(127);
  }
  close(errorFd);
  // Parent and child both set the group, so it exists when Start returns, whichever runs first.
  if (pid_ > 0) setpgid(pid_, pid_);
  return pid_ > 0;
}

bool ChildProcess::Running() const {
  if (pid_ <= 0 || reaped_) return false;
  siginfo_t info = {};
  // WNOWAIT leaves an ended child to be reaped by WaitForExit. With WNOHANG, a child still running
  // leaves si_pid at 0.
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    return false;
  }
  return info.si_pid == 0;
}

int ChildProcess::WaitForExit(int timeoutMilliseconds) {
  if (pid_ <= 0) return kTimedOut;
  const long long deadline = NowMilliseconds() + timeoutMilliseconds;
  for (;;) {
    int status = 0;
    // Looks before checking the deadline, so a timeout of 0 still notices an ended child. Later
    // calls return the stored code without waiting.
    const pid_t ended = reaped_ ? pid_ : waitpid(pid_, &status, WNOHANG);
    if (ended == pid_ && !reaped_) {
      reaped_ = true;
      if (WIFSIGNALED(status)) endingSignal_ = WTERMSIG(status);
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : kSignalled;
    }
    if (reaped_) return exitCode_;
    if (NowMilliseconds() >= deadline) return kTimedOut;
    PauseMilliseconds(10);
  }
}

void ChildProcess::Signal(int number) const {
  if (pid_ > 0 && !reaped_) kill(pid_, number);
}

std::string ChildProcess::ErrorOutput() const {
  std::ifstream file(errorFile_);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void PauseMilliseconds(int milliseconds) {
  timespec pause = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  // An interrupted nanosleep writes the remaining time back into pause, so the loop sleeps only
  // the rest.
  while (nanosleep(&pause, &pause) != 0) {
  }
}

long long NowMilliseconds() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
