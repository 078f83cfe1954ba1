#pragma once

// The layer's own functions by name, for each host's wglGetProcAddress.

// Through void(*)(), the generic function pointer type: whoever calls the
// result restores the entry point's own type.
typedef void (*GlLayerFunction)();

// The layer's function of that name for the current context, or null (ask
// the driver): the four entry points of GL_ATI_envmap_bumpmap while the
// layer advertises the extension, and the OpenGL 1.1 functions it wraps,
// handed out too so that no call can pass the wrapper by, while the layer
// acts on the context. Where the driver offers the extension itself, null
// for every name, so that the driver answers them all.
GlLayerFunction LayerFunction(const char* name);
