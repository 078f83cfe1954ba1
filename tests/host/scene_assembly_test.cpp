// The scene start-up, frame work and teardown against the recording OpenGL,
// with real PNG files in a private Velantrix folder and recording stand-ins
// for the message box and the posted close request.

#include "host/scene_assembly.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gl/gl_extensions.h"
#include "host/saver_state.h"
#include "platform/gl.h"
#include "tests/host/recording_messages.h"
#include "tests/host/velantrix_fixture.h"
#include "tests/support/recording_gl.h"
#include "texture/texture.h"

// The host's run state; this binary stands in for the host.
SaverState saverState;

namespace {

using recording_gl::Call;

const HWND kWindow = reinterpret_cast<HWND>(0x5a7e);
const HDC kDc = reinterpret_cast<HDC>(0xdc);

// Compared as a whole with the recorded box text, line breaks included, so a change of wording in
// the scene start-up has to be repeated here.
const char kExpectedErrorText[] =
    "This screensaver requires the following OpenGL extensions:\n\n"
    "GL_ARB_multitexture\n"
    "GL_ARB_texture_env_combine or GL_EXT_texture_env_combine\n"
    "GL_ATI_envmap_bumpmap\n\n"
    "Updating the drivers may solve the problem";

// Builds an expected log entry. Arguments are doubles whatever their OpenGL type, which holds
// 32-bit enums and texture names exactly.
Call C(const char* name, std::vector<double> args) {
  Call call;
  call.name = name;
  call.args = std::move(args);
  return call;
}

// Index i means the same texture here, in kRows and in kVelantrixFiles, and it is also the order
// of creation, so the three tables must be changed together.
Texture* SaverState::*const kMembers[7] = {&SaverState::texFront,    &SaverState::texFrontDuDv,
                                           &SaverState::texBack,     &SaverState::texBackDuDv,
                                           &SaverState::texSide,     &SaverState::texSideDuDv,
                                           &SaverState::texSphereMap};

struct Row {
  GLenum internalFormat;
  GLenum format;  // of the data handed to OpenGL
  GLenum wrap;
};
// Colour and du/dv rows alternate, and the closing sphere map is the one texture that clamps
// instead of repeating.
const Row kRows[7] = {
    {GL_RGB8, GL_RGB, GL_REPEAT}, {GL_DU8DV8_ATI, GL_DUDV_ATI, GL_REPEAT},
    {GL_RGB8, GL_RGB, GL_REPEAT}, {GL_DU8DV8_ATI, GL_DUDV_ATI, GL_REPEAT},
    {GL_RGB8, GL_RGB, GL_REPEAT}, {GL_DU8DV8_ATI, GL_DUDV_ATI, GL_REPEAT},
    {GL_RGB8, GL_RGB, GL_CLAMP},
};

// The du/dv rows keep the first two bytes of every pixel.
std::vector<uint8_t> UploadedLevelZero(int index) {
  const std::vector<uint8_t> file = VelantrixPixels(index);
  if (kRows[index].format != GL_DUDV_ATI) return file;
  const int32_t channels = kVelantrixFiles[index].channels;
  std::vector<uint8_t> reduced;
  // Row 3 is 2 by 8 with 4 channels: 64 bytes make 16 pixels, of which 32 bytes remain.
  for (size_t p = 0; p < file.size() / channels; ++p) {
    reduced.push_back(file[p * channels]);
    reduced.push_back(file[p * channels + 1]);
  }
  return reduced;
}

// Counts the mipmap levels down to 1 by 1. A side that has reached 1 stays there while the other
// goes on halving: 32 by 4 gives 32x4, 16x2, 8x1, 4x1, 2x1 and 1x1, so 6 levels.
size_t LevelCount(uint32_t width, uint32_t height) {
  size_t levels = 1;
  while (width > 1 || height > 1) {
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
    ++levels;
  }
  return levels;
}

class SceneAssemblyTest : public ::testing::Test {
 protected:
  // By now folder_ has been constructed and has made its directory the current one, which is where
  // the start-up finds the images. The globals are cleared because they outlive each test.
  void SetUp() override {
    ASSERT_TRUE(folder_.Ok());
    saverState = SaverState{};
    glExtensions = GlExtensions{};
    MessageEvents().clear();
    recording_gl::Reset();
  }

  void TearDown() override {
    // Runs the teardown once per test, here or in TearDownNow. It must come before the state is
    // reset, since the reset drops the pointers through which the textures are deleted.
    if (!tornDown_) SceneTeardown();
    saverState = SaverState{};
    glExtensions = GlExtensions{};
    recording_gl::Reset();
  }

  // For tests that examine the teardown's own calls; the flag keeps TearDown from running it a
  // second time.
  void TearDownNow() {
    SceneTeardown();
    tornDown_ = true;
  }

  // The calls from the first glGenTextures on, cut into one run per texture
  // (each starting at its glGenTextures) and what follows the last texture.
  struct Runs {
    std::vector<Call> beforeTextures;
    std::vector<std::vector<Call>> textures;
    std::vector<Call> after;
  };
  // Walks the log once and opens a new run at each glGenTextures. Nothing marks the end of the
  // last texture, so its run first swallows the calls that follow and is then split from the back.
  // If the number of runs differs from textureCount, no split is made and after stays empty.
  static Runs CutIntoRuns(size_t textureCount) {
    Runs runs;
    for (const Call& call : recording_gl::Calls()) {
      // The run is opened before the call is stored, so glGenTextures becomes its first element.
      if (call.name == "glGenTextures") runs.textures.emplace_back();
      if (runs.textures.empty()) {
        runs.beforeTextures.push_back(call);
      } else {
        runs.textures.back().push_back(call);
      }
    }
    // The last run ends at its last image; the rest is the fixed state.
    if (runs.textures.size() == textureCount && textureCount > 0) {
      std::vector<Call>& last = runs.textures.back();
      size_t end = last.size();
      // Steps back over calls that can't belong to a texture. glTexParameteri has to count as an
      // end too, because a texture whose file is missing has no image call; none of the three
      // names occurs in kFixedState, so all of that lands in after.
      while (end > 0 && last[end - 1].name != "glTexImage2D" &&
             last[end - 1].name != "glTexParameteri" && last[end - 1].name != "glPixelStorei") {
        --end;
      }
      runs.after.assign(last.begin() + end, last.end());
      last.resize(end);
    }
    return runs;
  }

  VelantrixFolder folder_;
  bool tornDown_ = false;
};

// The order matters: the translation is issued after the scale, so its z of 100 is mirrored and
// the scene's origin lands at z -100, in front of the viewer, who looks down the negative z axis.
const std::vector<Call> kFixedState = {
    C("glEnable", {GL_CULL_FACE}),     C("glCullFace", {GL_FRONT}),
    C("glMatrixMode", {GL_MODELVIEW}), C("glLoadIdentity", {}),
    C("glScalef", {1, 1, -1}),         C("glTranslatef", {0, 0, 100}),
    C("glEnable", {GL_DEPTH_TEST}),    C("glDepthFunc", {GL_LEQUAL}),
};

TEST_F(SceneAssemblyTest, StartUpFinishesEachTextureBeforeTheNextInTableOrder) {
  SceneStartUp(kWindow, kDc);
  EXPECT_TRUE(MessageEvents().empty());
  EXPECT_TRUE(saverState.renderingEnabled);

  const Runs runs = CutIntoRuns(7);
  // Only the registry talks to OpenGL before the first texture.
  ASSERT_FALSE(runs.beforeTextures.empty());
  for (const Call& call : runs.beforeTextures) {
    EXPECT_TRUE(call.name == "glGetString" || call.name == "wglGetProcAddress")
        << recording_gl::Describe(call);
  }

  ASSERT_EQ(runs.textures.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(kVelantrixFiles[i].name);
    const std::vector<Call>& run = runs.textures[i];
    const double name = i + 1;  // the double hands out names 1, 2, 3...
    const GLenum wrap = kRows[i].wrap;
    const std::vector<Call> head = {
        C("glGenTextures", {1, name}),
        C("glBindTexture", {GL_TEXTURE_2D, name}),
        C("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR}),
        C("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}),
        C("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, double(wrap)}),
        C("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, double(wrap)}),
    };
    // Stops the test if the run is too short, because the slice taken next would reach past its
    // end.
    ASSERT_GT(run.size(), head.size());
    EXPECT_EQ(std::vector<Call>(run.begin(), run.begin() + head.size()), head);

    // Then this texture's own mipmap chain, level 0 from its own file.
    std::vector<Call> images;
    for (size_t k = head.size(); k < run.size(); ++k) {
      // Pixel-store bookkeeping around the upload is the texture's own affair.
      if (run[k].name == "glPixelStorei" || run[k].name == "glGetIntegerv") continue;
      EXPECT_EQ(run[k].name, "glTexImage2D") << recording_gl::Describe(run[k]);
      images.push_back(run[k]);
    }
    const VelantrixFile& f = kVelantrixFiles[i];
    // The file sizes differ, so each chain has its own length: 16 by 8 needs 5 images, 8 by 4
    // needs 4.
    ASSERT_EQ(images.size(), LevelCount(f.width, f.height));
    // The arguments follow glTexImage2D's parameter order up to the type: target, level, internal
    // format, width, height, border, format. The pixel data is recorded apart, in bytes.
    EXPECT_EQ(
        images[0].args,
        (std::vector<double>{GL_TEXTURE_2D, 0, double(kRows[i].internalFormat), double(f.width),
                             double(f.height), 0, double(kRows[i].format), GL_UNSIGNED_BYTE}));
    EXPECT_EQ(images[0].bytes, UploadedLevelZero(i));
    for (size_t level = 0; level < images.size(); ++level) {
      EXPECT_EQ(images[level].args[1], double(level));
      EXPECT_EQ(images[level].args[2], double(kRows[i].internalFormat));
      EXPECT_EQ(images[level].args[6], double(kRows[i].format));
    }

    const Texture* texture = saverState.*kMembers[i];
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->glName, uint32_t(name));
    // A du/dv texture ends up with 2 channels whether its file had 3 or, as coinBackDUDV.png, 4.
    EXPECT_EQ(texture->channels, kRows[i].format == GL_DUDV_ATI ? 2 : f.channels);
  }
  EXPECT_EQ(runs.after, kFixedState);
}

TEST_F(SceneAssemblyTest, StartUpBuildsTheCoinWithItsStartValues) {
  SceneStartUp(kWindow, kDc);
  const CoinBody& coin = saverState.coin;
  EXPECT_EQ(coin.frontTexture, saverState.texFront);
  EXPECT_EQ(coin.frontDuDvTexture, saverState.texFrontDuDv);
  EXPECT_EQ(coin.backTexture, saverState.texBack);
  EXPECT_EQ(coin.backDuDvTexture, saverState.texBackDuDv);
  EXPECT_EQ(coin.sideTexture, saverState.texSide);
  EXPECT_EQ(coin.sideDuDvTexture, saverState.texSideDuDv);
  EXPECT_EQ(coin.sphereMapTexture, saverState.texSphereMap);
  EXPECT_EQ(coin.segments, 64);
  EXPECT_EQ(coin.radius, 50.0f);
  EXPECT_EQ(coin.phase, 0.0f);
  EXPECT_EQ(coin.right.x, 1.0f);
  EXPECT_EQ(coin.up.y, 1.0f);
  // The fixed state's scale of -1 on z turns this normal towards the viewer.
  EXPECT_EQ(coin.normal.z, -1.0f);
  EXPECT_EQ(coin.center.x, 0.0f);
  EXPECT_EQ(coin.center.y, 0.0f);
  EXPECT_EQ(coin.center.z, 0.0f);
}

// A missing file leaves its texture empty: it is still created and
// configured, no image is specified, and the coin is built and drawn.
TEST_F(SceneAssemblyTest, MissingSphereMapLeavesItEmptyAndTheSaverRuns) {
  // Must happen before the start-up, which reads the files.
  folder_.Remove("spheremap.png");
  SceneStartUp(kWindow, kDc);
  EXPECT_TRUE(MessageEvents().empty());
  EXPECT_TRUE(saverState.renderingEnabled);
  const Runs runs = CutIntoRuns(7);
  ASSERT_EQ(runs.textures.size(), 7u);
  for (const Call& call : runs.textures[6]) EXPECT_NE(call.name, "glTexImage2D");
  // Six calls are the name, the binding and the four parameters, the same head that a loaded
  // texture gets.
  EXPECT_EQ(runs.textures[6].size(), 6u);
  EXPECT_EQ(runs.after, kFixedState);
  ASSERT_NE(saverState.texSphereMap, nullptr);
  EXPECT_EQ(saverState.texSphereMap->pixels, nullptr);
  EXPECT_EQ(saverState.coin.sphereMapTexture, saverState.texSphereMap);

  recording_gl::Reset();
  SceneFrameWork();
  // The same count as in FrameWorkAnimatesThenDraws with every file present, so an empty sphere
  // map takes nothing away from the drawing.
  EXPECT_EQ(recording_gl::CountOf("glVertex3fv"), 524u);
}

// The frame work animates first, then draws the animated coin.
TEST_F(SceneAssemblyTest, FrameWorkAnimatesThenDraws) {
  SceneStartUp(kWindow, kDc);
  recording_gl::Reset();
  SceneFrameWork();
  const CoinBody& coin = saverState.coin;
  // One frame moves the phase from 0 to 0.02.
  EXPECT_EQ(coin.phase, 0.02f);
  ASSERT_FALSE(recording_gl::Calls().empty());
  // The first call must carry the normal as it stands after the animation; drawing first would
  // have recorded the start value. The check on normal.x below makes sure that the two differ.
  EXPECT_EQ(recording_gl::Calls()[0],
            C("glNormal3fv", {coin.normal.x, coin.normal.y, coin.normal.z}));
  EXPECT_NE(coin.normal.x, 0.0f);
  EXPECT_EQ(recording_gl::CountOf("glVertex3fv"), 524u);
  EXPECT_EQ(recording_gl::CountOf("glTexImage2D"), 0u);  // nothing is uploaded per frame
}

TEST_F(SceneAssemblyTest, TeardownDeletesTheTexturesInReverseOrder) {
  SceneStartUp(kWindow, kDc);
  recording_gl::Reset();
  TearDownNow();
  const std::vector<Call> expected = {
      C("glDeleteTextures", {1, 7}), C("glDeleteTextures", {1, 6}), C("glDeleteTextures", {1, 5}),
      C("glDeleteTextures", {1, 4}), C("glDeleteTextures", {1, 3}), C("glDeleteTextures", {1, 2}),
      C("glDeleteTextures", {1, 1}),
  };
  // Compares the whole log, so the teardown may make no other OpenGL call. The names run from 7 to
  // 1 because the start-up was given 1 to 7 in table order.
  EXPECT_EQ(recording_gl::Calls(), expected);
}

// Which extension strings pass the gate, and what the failure branch does.
struct GateCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* label;
  const char* extensions;
  bool passes;
};

void PrintTo(const GateCase& k, std::ostream* out) {
  *out << (k.extensions != nullptr ? k.extensions : "(no string)");
}

class SceneGateTest : public SceneAssemblyTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(SceneGateTest, GateDecidesBetweenTheSceneAndTheErrorBox) {
  const GateCase& k = GetParam();
  // Set after SetUp has reset the recorder and before the start-up asks for the string.
  recording_gl::SetExtensionsString(k.extensions);
  SceneStartUp(kWindow, kDc);
  const size_t created = recording_gl::CountOf("glGenTextures");

  if (k.passes) {
    EXPECT_TRUE(MessageEvents().empty());
    EXPECT_TRUE(saverState.renderingEnabled);
    EXPECT_EQ(created, 7u);
    EXPECT_EQ(saverState.coin.segments, 64);
    return;
  }

  // Error box owned by the window, with rendering already off, then WM_CLOSE.
  ASSERT_EQ(MessageEvents().size(), 2u);
  const MessageEvent& box = MessageEvents()[0];
  EXPECT_EQ(box.call, "MessageBoxA");
  EXPECT_EQ(box.hwnd, kWindow);
  EXPECT_EQ(box.caption, "Error");
  EXPECT_EQ(box.text, kExpectedErrorText);
  EXPECT_EQ(box.type, UINT(MB_OK));
  // Recorded at the moment of the call. A real message box dispatches messages while it is open,
  // so rendering has to be off before it appears, not just afterwards.
  EXPECT_FALSE(box.renderingEnabled);
  const MessageEvent& close = MessageEvents()[1];
  EXPECT_EQ(close.call, "PostMessageA");
  EXPECT_EQ(close.hwnd, kWindow);
  EXPECT_EQ(close.type, UINT(WM_CLOSE));
  EXPECT_EQ(close.wParam, WPARAM(0));
  EXPECT_EQ(close.lParam, LPARAM(0));
  EXPECT_FALSE(saverState.renderingEnabled);

  // Nothing built: no texture, no coin, no fixed state.
  EXPECT_EQ(created, 0u);
  for (Texture* SaverState::*member : kMembers) EXPECT_EQ(saverState.*member, nullptr);
  EXPECT_EQ(saverState.coin.segments, 0);
  EXPECT_EQ(saverState.coin.frontTexture, nullptr);
  // Asking for the extension string and entry points is allowed, but a call that changes OpenGL
  // state would fail here.
  for (const Call& call : recording_gl::Calls()) {
    EXPECT_TRUE(call.name == "glGetString" || call.name == "wglGetProcAddress")
        << recording_gl::Describe(call);
  }

  // And the teardown that follows has nothing to delete.
  recording_gl::Reset();
  TearDownNow();
  EXPECT_TRUE(recording_gl::Calls().empty());
}

// The two passing cases show that either combine extension will do and that order doesn't matter.
// The next three each lack one requirement, and the prefix case fails a plain substring search,
// which would find the bump map name inside the longer one.
INSTANTIATE_TEST_SUITE_P(
    Extensions, SceneGateTest,
    ::testing::Values(
        GateCase{"ArbCombine",
                 "GL_ARB_multitexture GL_ARB_texture_env_combine GL_ATI_envmap_bumpmap", true},
        GateCase{"ExtCombine",
                 "GL_ATI_envmap_bumpmap GL_EXT_texture_env_combine GL_ARB_multitexture", true},
        GateCase{"NoCombine", "GL_ARB_multitexture GL_ATI_envmap_bumpmap", false},
        GateCase{"NoMultitexture", "GL_EXT_texture_env_combine GL_ATI_envmap_bumpmap", false},
        GateCase{"NoBump", "GL_ARB_multitexture GL_ARB_texture_env_combine", false},
        GateCase{"BumpOnlyAsPrefix",
                 "GL_ARB_multitexture GL_ARB_texture_env_combine GL_ATI_envmap_bumpmap_x", false},
        GateCase{"NoString", nullptr, false}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.label); });

}  // namespace
