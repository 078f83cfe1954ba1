#pragma once

// SIGTERM, SIGINT and SIGHUP as a request to end the run. The handler only
// writes a byte into a pipe of its own; the layer's message pump watches the
// pipe's read end and turns each request into WM_CLOSE, so the saver ends
// through its ordinary teardown. A second signal while the first is still
// waiting to be taken ends the process as the signal would by default, so a
// run stuck outside the pump can still be stopped.

// Sets up the pipe and the handlers; false (with the signals left as they
// were) when the pipe cannot be made.
bool InstallEndSignals();

// The pipe's read end, readable while a request waits; -1 before
// InstallEndSignals.
int EndSignalDescriptor();

// Whether a request has arrived since the last call; takes it.
bool TakeEndSignal();
