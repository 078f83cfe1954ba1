// The scene start-up when a texture record cannot be allocated. This binary
// replaces the global allocation functions so that one chosen nothrow
// allocation fails; it therefore runs apart from the other scene tests and
// outside the sanitizer tree, whose runtime owns those functions.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "gl/gl_extensions.h"
#include "host/saver_state.h"
#include "host/scene_assembly.h"
#include "tests/host/recording_messages.h"
#include "tests/host/velantrix_fixture.h"
#include "tests/support/recording_gl.h"
#include "texture/texture.h"

SaverState saverState;

namespace {

// 0: no failure; k: the k-th nothrow allocation of a Texture record from now
// on fails.
int failNothrowAt = 0;
int nothrowCount = 0;

void* Allocate(std::size_t size) {
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) std::abort();
  return p;
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (failNothrowAt != 0 && size == sizeof(Texture) && ++nothrowCount == failNothrowAt) {
    return nullptr;
  }
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

Texture* SaverState::*const kMembers[7] = {&SaverState::texFront,    &SaverState::texFrontDuDv,
                                           &SaverState::texBack,     &SaverState::texBackDuDv,
                                           &SaverState::texSide,     &SaverState::texSideDuDv,
                                           &SaverState::texSphereMap};

const HWND kWindow = reinterpret_cast<HWND>(0x5a7e);

// The saver closes quietly: no box, rendering off, WM_CLOSE posted, the coin
// not built, and the teardown deletes exactly the textures that exist.
TEST(SceneAllocationTest, FailedTextureAllocationClosesTheSaverQuietly) {
  for (int failing = 1; failing <= 7; ++failing) {
    SCOPED_TRACE("allocation " + std::to_string(failing) + " fails");
    VelantrixFolder folder;
    ASSERT_TRUE(folder.Ok());
    saverState = SaverState{};
    glExtensions = GlExtensions{};
    MessageEvents().clear();
    recording_gl::Reset();

    nothrowCount = 0;
    failNothrowAt = failing;
    SceneStartUp(kWindow, nullptr);
    failNothrowAt = 0;

    EXPECT_FALSE(saverState.renderingEnabled);
    ASSERT_EQ(MessageEvents().size(), 1u);
    EXPECT_EQ(MessageEvents()[0].call, "PostMessageA");
    EXPECT_EQ(MessageEvents()[0].type, UINT(WM_CLOSE));
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(saverState.*kMembers[i] != nullptr, i < failing - 1) << i;
    }
    EXPECT_EQ(recording_gl::CountOf("glGenTextures"), size_t(failing - 1));
    EXPECT_EQ(saverState.coin.segments, 0);
    EXPECT_EQ(recording_gl::CountOf("glCullFace"), 0u);

    recording_gl::Reset();
    SceneTeardown();
    const auto deletes = recording_gl::CallsNamed({"glDeleteTextures"});
    ASSERT_EQ(deletes.size(), size_t(failing - 1));
    for (size_t k = 0; k < deletes.size(); ++k) {
      EXPECT_EQ(deletes[k].args.at(1), double(failing - 1 - k));  // reverse order
    }
  }
}

}  // namespace
