/*
 * Starts Xvfb as a child process, learns its display number through a pipe and ends it again. The
 * constructor blocks until a number has arrived, the start has failed or the deadline has passed.
 * After a failed start IsRunning is false and the name is empty. Stop serves the failed start, the
 * destructor and the tests alike.
 */
#include "tests/host/private_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/host/child_process.h"

namespace {

constexpr int kStartDeadlineMilliseconds = 20000;
constexpr int kStopDeadlineMilliseconds = 10000;

}  // namespace

PrivateXServer::PrivateXServer(const std::vector<std::string>& screenSizes) {
  int ends[2];
  if (pipe(ends) != 0) return;
  std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(ends[1])};
  for (size_t i = 0; i < screenSizes.size(); ++i) {
    argv.insert(argv.end(), {"-screen", std::to_string(i), screenSizes[i] + "x24"});
  }
  argv.insert(argv.end(), {"-nolisten", "tcp", "-noreset", "+extension", "GLX"});
  std::vector<char*> args;
  // The pointers reach into argv's strings, so argv must not change from here until execvp.
  for (std::string& arg : argv) args.push_back(&arg[0]);
  args.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, 0);
    dup2(nothing, 1);
    dup2(nothing, 2);
    execvp(args[0], args.data());
    _exit(127);
  }
  // With the parent's copy closed, a child that dies early gives end of file at once instead of a
  // wait for the deadline.
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return;
  }
  pid_ = pid;
  // Xvfb writes the display number once it accepts connections.
  std::string number;
  const long long deadline = NowMilliseconds() + kStartDeadlineMilliseconds;
  while (NowMilliseconds() < deadline) {
    pollfd readable = {ends[0], POLLIN, 0};
    if (poll(&readable, 1, 100) <= 0) continue;
    char c = 0;
    if (read(ends[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ends[0]);
  if (number.empty()) {
    Stop();
    return;
  }
  name_ = ":" + number;
}

PrivateXServer::~PrivateXServer() {
  Stop();
}

void PrivateXServer::Stop() {
  if (pid_ <= 0) return;
  // SIGTERM lets Xvfb remove its socket and lock file; one that does not end
  // in time is killed, and they are removed for it.
  kill(pid_, SIGTERM);
  int status = 0;
  const long long deadline = NowMilliseconds() + kStopDeadlineMilliseconds;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (NowMilliseconds() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      if (!name_.empty()) {
        // For name_ ":5" these are /tmp/.X11-unix/X5 and /tmp/.X5-lock.
        unlink(("/tmp/.X11-unix/X" + name_.substr(1)).c_str());
        unlink(("/tmp/.X" + name_.substr(1) + "-lock").c_str());
      }
      break;
    }
    PauseMilliseconds(10);
  }
  // Makes a second Stop, such as the destructor's, return at once.
  pid_ = -1;
}
