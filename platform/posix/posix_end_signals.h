#pragma once

// SIGTERM, SIGINT and SIGHUP as a request to end the run. The first signal
// writes a byte into a pipe of the layer's own; the message pump watches the
// pipe's read end and turns the request into WM_CLOSE, so the saver ends
// through its ordinary teardown with exit code 0. The same signal arms a
// grace timer: if the process is still there two seconds later, whatever it
// waits for (a compositor or X server that stopped answering, a file that
// never arrives, a driver), it writes one line saying it did not finish
// cleanly and ends itself with exit code 0. Further signals change nothing.

// Sets up the pipe, the grace timer and the handlers; false (with the
// signals left as they were) when the pipe cannot be made.
bool InstallEndSignals();

// The pipe's read end, readable while a request waits; -1 before
// InstallEndSignals.
int EndSignalDescriptor();

// Whether the request has arrived and not been taken yet; takes it. There
// is at most one request in a run.
bool TakeEndSignal();

// The run has ended (WinMain has returned): should the grace time run out
// while the process still ends (the libraries' exit handlers), the process
// ends with 0 without the line, since the run itself did finish.
void NoteRunFinished();

// The line written when the grace time runs out, newline included.
extern const char kUncleanEndLine[];
