#pragma once

// MessageBoxA on Wayland: a modal window of its own with the caption as its
// title (app_id "lumora-message-box"), the text in lines and an OK button,
// drawn with cairo and pango into shared-memory buffers at the output's
// scale. Return, Escape, Space, a click on OK (pressed and released over it)
// or the compositor's close dismiss it. Over the full-screen saver (a layer
// surface that holds the keyboard) it is an overlay layer surface itself,
// centred, holding the keyboard and drawing its own title bar.
//
// Self-contained: its own event queue and its own binding of the globals it
// needs, so the backend's objects and their queue are left alone while it
// shows. An end signal closes it and stays for the window core to act on.
// Answers IDOK; without what a window needs the caption and the text go to
// standard error instead.

struct wl_display;

int WaylandMessageBox(struct wl_display* display, const char* text, const char* caption,
                      bool overSaver);
