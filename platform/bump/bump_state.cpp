/*
 * Defines the one record that the whole layer shares, default-initialised.
 */
#include "platform/bump/bump_state.h"

BumpState bumpLayer;
