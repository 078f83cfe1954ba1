#pragma once

// The screen's monitors: RandR 1.5 monitors where the server has them (as
// tiled displays and some multi-head drivers present one screen as several),
// else the CRTCs of the connected outputs, else the whole screen. Known once
// asked, and asked again after RandR reports a screen change.

#include <X11/Xlib.h>

#include <cstddef>
#include <vector>

#include "platform/x11/x11_state.h"

// Every monitor of the display's default screen, the primary one among
// them; never empty.
const std::vector<X11Monitor>& X11MonitorsOf(Display* display);
// Which of them is the primary one: the one RandR marks primary, else the
// first.
size_t X11PrimaryMonitorIndexOf(Display* display);

// Asks the server for RandR's screen change events on the root window.
void X11WatchScreenChanges(Display* display);
// Takes a RandR screen change event: Xlib's idea of the screen is brought up
// to date and the monitors are asked again on next use. False for any other
// event.
bool X11TakeScreenChange(XEvent& event);
