#pragma once

// Reading and dispatching the compositor's events on the backend's queue,
// and sending the backend's requests.

// Reads and dispatches what the compositor has sent, first waiting up to
// timeoutMilliseconds (0: not at all; negative: no limit) for it, or, when
// wakeOnEndSignal, for an end signal (EndSignalDescriptor); then checks the
// connection (WaylandCheckConnection). Listeners only note what came; the
// window system acts on it afterwards (wayland_settle.h).
void WaylandDispatch(int timeoutMilliseconds, bool wakeOnEndSignal);

// Sends every request queued, waiting out a full socket (wayland_flush.h).
void WaylandFlushRequests();

// Ends the run with one line and exit code 1 when the connection has
// failed (the compositor went, or it ended the connection for a protocol
// error); a run cannot go on without it.
void WaylandCheckConnection();
