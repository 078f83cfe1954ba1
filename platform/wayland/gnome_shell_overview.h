#pragma once

// GNOME Shell's Activities overview, which the shell shows above every
// window (right after login, and whenever the user opens it). A full-screen
// window that appears while it shows is drawn as a thumbnail inside it, and
// gnome-shell 43 keeps the overview up when xdg-activation makes that
// window the focused one. The shell's own property on the session bus
// (org.gnome.Shell's OverviewActive, which any client of the bus may set)
// leaves it, as the user's Escape does.

// Asks the shell on the session bus to leave its overview: nothing where
// there is no session bus (or only one started on demand) or no shell on
// it; waits at most about a second for the answer.
void LeaveGnomeShellOverview();
