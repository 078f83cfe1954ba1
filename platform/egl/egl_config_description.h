#pragma once

// GDI's pixel format descriptors of EGL configurations and the choice among
// them, apart from EGL, so that tests can give the facts directly.

#include <vector>

#include "platform/posix_win32_types.h"

struct EglConfigFacts {
  int red = 0;
  int green = 0;
  int blue = 0;
  int alpha = 0;
  int depth = 0;
  int stencil = 0;
  int samples = 0;
  // EGL_WINDOW_BIT in the surface types, EGL_OPENGL_BIT in the renderable.
  bool window = false;
  bool openGl = false;
};

// The descriptor of a configuration. Every window surface of EGL is double
// buffered. cColorBits counts the whole pixel, padding included, as Windows
// drivers report their formats: Wayland's buffers keep 8-bit and 10-bit
// colour in 32 bits whether or not they have alpha, 5-6-5 in 16.
PIXELFORMATDESCRIPTOR DescribeEglConfig(const EglConfigFacts& facts);

// The configurations ChoosePixelFormat considers (those that draw OpenGL
// into windows), as indices into `configs`, in the order its ties go by:
// single-sampled before multisampled (the descriptor cannot ask for
// samples; the layer takes the chosen one's multisampled twin itself where
// it asks for samples), and 8 bits a channel before deeper colour (what
// compositors composite without conversion), each group in EGL's own order.
std::vector<int> CandidateOrder(const std::vector<EglConfigFacts>& configs);

// ChoosePixelFormat's choice among the configurations, as an index into
// `configs` (-1 where none serves): the best for the descriptor in the
// order above (pixel_format_match.h), then, for `samples` of 2 or more, its
// multisampled twin (multisample_twin.h: the same channels, depth and
// stencil), where EGL offers one.
int ChooseEglConfig(const std::vector<EglConfigFacts>& configs, const PIXELFORMATDESCRIPTOR& wanted,
                    int samples);
