#pragma once

// A real OpenGL context on the X display named by $DISPLAY, for tests that
// need Mesa's own results (run them under with-xvfb.sh). The context is a
// compatibility one made current on a small window of its own, with an RGBA,
// depth and double-buffered visual, and a stencil buffer when asked for. This header names no X or
// GLX type, so a test can include it beside platform/gl.h.

class GlxTestContext {
 public:
  GlxTestContext(int width = 64, int height = 64, int stencilBits = 0);
  ~GlxTestContext();
  GlxTestContext(const GlxTestContext&) = delete;
  GlxTestContext& operator=(const GlxTestContext&) = delete;

  // Whether the context exists and is current; when not, Error() says why.
  bool IsCurrent() const { return current_; }
  const char* Error() const { return error_; }
  void SwapBuffers();

 private:
  void* display_ = nullptr;  // Display*
  unsigned long window_ = 0;
  unsigned long colormap_ = 0;
  void* context_ = nullptr;  // GLXContext
  bool current_ = false;
  const char* error_ = "";
};
