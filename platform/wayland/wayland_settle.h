#pragma once

// What the window system does with what the compositor has said, once the
// events are read (the listeners only note it): the saver follows its
// output or moves off one that went, every other output gets a cover and
// each cover is drawn at its configured size and scale, and every window
// takes its newest configure in the size step. Called where the system
// takes its messages (the pump and the wait), between two frames, so that
// the next frame is drawn at the size just acknowledged.
void WaylandSettle();
