/*
 * Defines the single record through which swap pacing keeps its state.
 */
#include "platform/glx/glx_state.h"

GlxState glxLayer;
