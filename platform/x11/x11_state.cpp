/*
 * Defines the one record that the backend's files share.
 */
#include "platform/x11/x11_state.h"

X11State x11Layer;
