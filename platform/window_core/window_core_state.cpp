/*
 * Defines the single windowCore object that the window core's functions share.
 */
#include "platform/window_core/window_core_state.h"

WindowCoreState windowCore;
