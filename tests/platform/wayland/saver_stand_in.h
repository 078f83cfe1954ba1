#pragma once

// What the full-screen saver is to a message box over it, for the box's
// tests: a black overlay layer surface over the whole of the first output,
// holding the keyboard, on the display's default queue (the backend's).

struct wl_display;

// Shows it and waits until the compositor has mapped it; false when the
// compositor lacks the layer shell.
bool ShowSaverStandIn(wl_display* display);
