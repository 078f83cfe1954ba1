#pragma once

// What the full-screen saver is to a message box over it, for the box's
// tests: a black layer surface over the whole of the first output, holding
// the keyboard, on the display's default queue (the backend's). Shown on the
// overlay layer, it steps down to the top layer before the box opens, as the
// saver does.

struct wl_display;

// Shows it and waits until the compositor has mapped it; false when the
// compositor lacks the layer shell.
bool ShowSaverStandIn(wl_display* display);

// Destroys what ShowSaverStandIn made, shown or not.
void RemoveSaverStandIn();
