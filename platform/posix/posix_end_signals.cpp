// The end signals through a self-pipe.

#include "platform/posix/posix_end_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

const int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

int pipeEnds[2] = {-1, -1};
volatile sig_atomic_t requestWaiting = 0;

void OnEndSignal(int number) {
  if (requestWaiting) {
    signal(number, SIG_DFL);
    raise(number);
    return;
  }
  requestWaiting = 1;
  const int savedErrno = errno;
  const char byte = 1;
  // The pipe never fills: one byte waits at most, and a full pipe would only
  // mean a request is already there. Its reading end stays open for the
  // whole run, so the write never meets EPIPE either.
  ssize_t ignored = write(pipeEnds[1], &byte, 1);
  (void)ignored;
  errno = savedErrno;
}

bool MakePipe() {
  if (pipe(pipeEnds) != 0) return false;
  for (int end : pipeEnds) {
    fcntl(end, F_SETFD, FD_CLOEXEC);
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
  }
  return true;
}

}  // namespace

bool InstallEndSignals() {
  if (pipeEnds[0] >= 0) return true;
  if (!MakePipe()) return false;
  struct sigaction action = {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  for (int number : kEndSignals) sigaddset(&action.sa_mask, number);
  action.sa_flags = SA_RESTART;
  for (int number : kEndSignals) sigaction(number, &action, nullptr);
  return true;
}

int EndSignalDescriptor() {
  return pipeEnds[0];
}

bool TakeEndSignal() {
  if (!requestWaiting) return false;
  // The signals wait while the pipe is emptied, so that one arriving now is
  // a new request rather than the second signal that ends the process.
  sigset_t endSignals;
  sigset_t previous;
  sigemptyset(&endSignals);
  for (int number : kEndSignals) sigaddset(&endSignals, number);
  pthread_sigmask(SIG_BLOCK, &endSignals, &previous);
  char bytes[16];
  while (read(pipeEnds[0], bytes, sizeof bytes) > 0) {
  }
  requestWaiting = 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return true;
}
