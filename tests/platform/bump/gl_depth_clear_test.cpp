// The layer's depth clear on real Mesa: while a context has never used the
// stencil test, a depth clear may take the stencil buffer along; once the
// test is in use, the stencil values must survive a depth-only clear.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/gl.h"
#include "tests/support/glx_test_context.h"

// Beyond the system's OpenGL subset; the driver's own functions.
extern "C" {
void glClearStencil(GLint s);
void glClearDepth(GLclampd depth);
}

namespace {

constexpr GLbitfield kStencilBufferBit = 0x00000400;
constexpr GLenum kStencilTest = 0x0B90;
constexpr GLenum kStencilIndex = 0x1901;
constexpr GLenum kStencilBits = 0x0D57;

GLubyte StencilAt(int x, int y) {
  GLubyte value = 0xEE;
  glReadPixels(x, y, 1, 1, kStencilIndex, GL_UNSIGNED_BYTE, &value);
  return value;
}

GLfloat DepthAt(int x, int y) {
  GLfloat value = -1.0f;
  glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &value);
  return value;
}

class DepthClearTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context.IsCurrent()) << context.Error();
    GLint bits = 0;
    glGetIntegerv(kStencilBits, &bits);
    ASSERT_GE(bits, 8) << "the test needs a stencil buffer";
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
  }

  // Fills the stencil buffer with `value`, then clears depth alone to 0.25.
  void StencilThenDepthClear(GLint value) {
    glClearStencil(value);
    glClear(kStencilBufferBit);
    glClearStencil(0);
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  GlxTestContext context{16, 16, 8};
};

TEST_F(DepthClearTest, ClearsDepthWhetherOrNotTheStencilComesAlong) {
  StencilThenDepthClear(5);
  EXPECT_NEAR(DepthAt(3, 3), 0.25f, 1e-6f);
  EXPECT_NEAR(DepthAt(15, 15), 0.25f, 1e-6f);
}

TEST_F(DepthClearTest, KeepsTheStencilOnceTheStencilTestHasBeenUsed) {
  glEnable(kStencilTest);
  glDisable(kStencilTest);
  StencilThenDepthClear(5);
  EXPECT_EQ(StencilAt(3, 3), 5);
  EXPECT_EQ(StencilAt(15, 15), 5);
  EXPECT_NEAR(DepthAt(3, 3), 0.25f, 1e-6f);
}

}  // namespace
