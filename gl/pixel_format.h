#pragma once

#include "platform/win32.h"

// Chooses, sets and then describes the saver's pixel format on `hdc`:
// double-buffered RGBA for OpenGL with 32 colour and 16 depth bits.
void SetupPixelFormat(HDC hdc);

// The requested descriptor; after SetupPixelFormat it holds the description
// of the format actually chosen.
extern PIXELFORMATDESCRIPTOR pixelFormatDescriptor;
