// The end signals through a self-pipe, and the grace timer that ends a run
// that does not end by itself.
//
// Why a timer of the C library's own thread: the handler may only do what is
// async-signal-safe, so it writes the pipe's byte and arms the timer
// (timer_settime is safe); everything else happens outside signal context.
// The timer notifies on a thread the C library starts for it, so the line is
// written and _exit(0) called even while the main thread is held in a wait
// that no ordinary signal interrupts: _exit ends every thread of the
// process, including one blocked in a killable wait of the kernel (a stalled
// network read). A handler of SIGALRM would run on the stalled thread itself
// and wait with it. The handlers keep SA_RESTART, so that the libraries'
// calls the signal lands in go on as they would without it; the timer, not
// an interrupted call, is what ends a stuck run.

#include "platform/posix/posix_end_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

const char kUncleanEndLine[] =
    "lumora: did not finish cleanly: still running 2 s after the signal to end; ending now\n";

namespace {

const int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr time_t kGraceSeconds = 2;

int pipeEnds[2] = {-1, -1};
timer_t graceTimer;
bool graceTimerMade = false;

// Lock-free, so that the handler may use them; two threads may take a
// signal at once, and only one of them makes the request.
std::atomic<int> requestArrived{0};
std::atomic<int> requestWaiting{0};
std::atomic<int> runFinished{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs lock-free flags");

void EndWithoutFinishing(sigval) {
  if (runFinished.load() != 0) _exit(0);
  size_t written = 0;
  const size_t length = sizeof kUncleanEndLine - 1;
  while (written < length) {
    const ssize_t count = write(STDERR_FILENO, kUncleanEndLine + written, length - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    written += static_cast<size_t>(count);
  }
  _exit(0);
}

void OnEndSignal(int) {
  if (requestArrived.exchange(1) != 0) return;
  const int savedErrno = errno;
  const char byte = 1;
  // One byte at most is ever written, and the reading end stays open for the
  // whole run, so the write neither fills the pipe nor meets EPIPE. It is
  // there before the request is marked, so that taking the request also
  // takes the byte.
  ssize_t ignored = write(pipeEnds[1], &byte, 1);
  (void)ignored;
  requestWaiting.store(1);
  if (graceTimerMade) {
    itimerspec grace = {};
    grace.it_value.tv_sec = kGraceSeconds;
    timer_settime(graceTimer, 0, &grace, nullptr);
  }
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

// Should the C library refuse the timer, requests still end the run through
// the pump; only the grace time is missing.
void MakeGraceTimer() {
  sigevent expiry = {};
  expiry.sigev_notify = SIGEV_THREAD;
  expiry.sigev_notify_function = EndWithoutFinishing;
  graceTimerMade = timer_create(CLOCK_MONOTONIC, &expiry, &graceTimer) == 0;
}

}  // namespace

bool InstallEndSignals() {
  if (pipeEnds[0] >= 0) return true;
  if (!MakePipe()) return false;
  MakeGraceTimer();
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

void NoteRunFinished() {
  runFinished.store(1);
}

bool TakeEndSignal() {
  if (requestWaiting.exchange(0) == 0) return false;
  char bytes[16];
  while (read(pipeEnds[0], bytes, sizeof bytes) > 0) {
  }
  return true;
}
