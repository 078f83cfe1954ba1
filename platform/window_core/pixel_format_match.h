#pragma once

// ChoosePixelFormat's judgement, apart from any window system: which of the
// offered formats serves a requested descriptor best.

#include "platform/posix_win32_types.h"

// The index of the best of `offered`, or -1 when none can serve. A format
// serves only if it has every one of PFD_DRAW_TO_WINDOW and
// PFD_SUPPORT_OPENGL that is asked for and the same pixel type. Among those,
// in this order: the asked buffering (single or double), then enough depth,
// colour, alpha, stencil and accumulation bits, then the fewest bits beside
// the request. Ties go to the earlier format.
int BestPixelFormat(const PIXELFORMATDESCRIPTOR& wanted, const PIXELFORMATDESCRIPTOR* offered,
                    int count);
