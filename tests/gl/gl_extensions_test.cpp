// The extension registry against fake extension strings: glGetString and
// wglGetProcAddress are defined here, so no driver is involved.

#include "gl/gl_extensions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/gl.h"
#include "platform/win32.h"

namespace {

// What the fake driver answers, and what it was asked.
struct FakeDriver {
  // Null stands for a driver that gives no string. The pointer is handed out as it is, so tests
  // can compare addresses with the registry's cache.
  const char* glExtensions = nullptr;
  const char* wglExtensions = nullptr;
  // Names that wglGetProcAddress answers with null; asking for one is still recorded in
  // askedNames.
  std::set<std::string> nullEntryPoints;
  int glGetStringCalls = 0;
  // One entry per fetch of the WGL string, so the size counts the fetches and the elements show
  // which device was passed.
  std::vector<HDC> wglStringDevices;
  std::vector<std::string> askedNames;
};
// Global because the fakes are plain functions with no argument through which a test could reach
// them. SetUp replaces it with a fresh one.
FakeDriver fake;

void FakeEntryPoint() {}
// A function of its own, so that its address shows the pointer came from asking for the core name
// glTexImage3D and not from the general answer.
void FakeTexImage3D() {}

const char* WINAPI FakeWglGetExtensionsString(HDC hdc) {
  fake.wglStringDevices.push_back(hdc);
  return fake.wglExtensions;
}

PROC AsProc(void (*function)()) {
  return reinterpret_cast<PROC>(function);
}

// The address of a static gives a handle that is not null and is the same on every call, so
// recorded devices can be compared with it. The fakes never look behind it.
HDC FakeDevice() {
  static char device;
  return reinterpret_cast<HDC>(&device);
}

}  // namespace

// Every call counts, whatever name is asked for, but only GL_EXTENSIONS gets a string.
extern "C" const GLubyte* glGetString(GLenum name) {
  ++fake.glGetStringCalls;
  return name == GL_EXTENSIONS ? reinterpret_cast<const GLubyte*>(fake.glExtensions) : nullptr;
}

// The name is recorded before the refusal is checked, so askedNames also holds the names that got
// null. Any name without a special case gets FakeEntryPoint, so a test has to list in
// nullEntryPoints whatever should be missing.
PROC wglGetProcAddress(LPCSTR name) {
  fake.askedNames.push_back(name);
  if (fake.nullEntryPoints.count(name) != 0) return nullptr;
  if (std::strcmp(name, "wglGetExtensionsStringARB") == 0) {
    return AsProc(reinterpret_cast<void (*)()>(&FakeWglGetExtensionsString));
  }
  if (std::strcmp(name, "glTexImage3D") == 0) return AsProc(&FakeTexImage3D);
  return AsProc(&FakeEntryPoint);
}

namespace {

class GlExtensionsTest : public ::testing::Test {
 protected:
  // Both globals must be reset together: a cache left in glExtensions would have the next lookup
  // search the previous string. Tests that run several cases in one body call this again for each
  // case, and must set up the fake after it, since it wipes those settings too.
  void SetUp() override {
    fake = FakeDriver();
    glExtensions = GlExtensions();
  }
  // Call this before the first lookup of a test; once the string is cached, a later change here
  // goes unseen.
  void UseGlString(const char* extensions) { fake.glExtensions = extensions; }
};

struct TokenCase {
  const char* extensions;
  const char* name;
  bool found;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TokenCase. It prints a readable case in place of raw bytes.
void PrintTo(const TokenCase& c, std::ostream* out) {
  *out << '"' << c.name << "\" in \"" << (c.extensions ? c.extensions : "(none)") << '"';
}

class TokenSearchTest : public GlExtensionsTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(TokenSearchTest, FindsOnlyWholeTokens) {
  const TokenCase& c = GetParam();
  UseGlString(c.extensions);
  EXPECT_EQ(HasGlExtension(c.name), c.found) << '"' << c.name << "\" in \"" << c.extensions << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Strings, TokenSearchTest,
    ::testing::Values(
        // Last token, no trailing space.
        TokenCase{"GL_A GL_B GL_ARB_multitexture", "GL_ARB_multitexture", true},
        TokenCase{"GL_ARB_multitexture", "GL_ARB_multitexture", true},
        TokenCase{"GL_ARB_multitexture GL_B", "GL_ARB_multitexture", true},
        TokenCase{"GL_A GL_ARB_multitexture ", "GL_ARB_multitexture", true},
        TokenCase{"GL_A  GL_ARB_multitexture", "GL_ARB_multitexture", true},
        // Only the start or the end of a longer name.
        TokenCase{"GL_EXT_texture3D_extra GL_B", "GL_EXT_texture3D", false},
        TokenCase{"GL_B XGL_EXT_texture3D", "GL_EXT_texture3D", false},
        TokenCase{"GL_EXT_texture3DGL_EXT_texture3D", "GL_EXT_texture3D", false},
        // ... and then the same name as a whole token further on.
        TokenCase{"GL_EXT_texture3D_extra GL_EXT_texture3D", "GL_EXT_texture3D", true},
        TokenCase{"XGL_EXT_texture3D GL_EXT_texture3D GL_C", "GL_EXT_texture3D", true},
        TokenCase{"GL_EXT_texture3DGL_EXT_texture3D GL_EXT_texture3D", "GL_EXT_texture3D", true},
        // Empty and spaced names, whatever the string holds.
        TokenCase{"GL_A GL_B", "", false}, TokenCase{"GL_A GL_B", " ", false},
        TokenCase{"GL_A GL_B", "GL_A GL_B", false}, TokenCase{"GL_A GL_B", "GL_A ", false},
        TokenCase{"GL_A GL_B", " GL_B", false},
        // An empty string offers nothing.
        TokenCase{"", "GL_A", false}));

TEST_F(GlExtensionsTest, EmptyAndSpacedNamesLeaveTheCacheAlone) {
  UseGlString("GL_A");
  EXPECT_FALSE(HasGlExtension(""));
  EXPECT_FALSE(HasGlExtension("GL_A GL_B"));
  EXPECT_FALSE(HasGlExtension(nullptr));
  // No call at all shows that an empty, spaced or null name is turned away before the string is
  // fetched.
  EXPECT_EQ(fake.glGetStringCalls, 0);
  EXPECT_EQ(glExtensions.glExtensionsCache, nullptr);
}

TEST_F(GlExtensionsTest, TheStringIsFetchedOnceAndSearchedInPlace) {
  const char* extensions = "GL_A GL_B";
  UseGlString(extensions);
  EXPECT_TRUE(HasGlExtension("GL_A"));
  EXPECT_FALSE(HasGlExtension("GL_C"));
  EXPECT_TRUE(HasGlExtension("GL_B"));
  EXPECT_EQ(fake.glGetStringCalls, 1);
  // Comparing two const char pointers compares addresses, not text, so this passes only if the
  // cache holds the driver's own pointer and not a copy.
  EXPECT_EQ(glExtensions.glExtensionsCache, extensions);
}

TEST_F(GlExtensionsTest, MissingStringsAnswerFalse) {
  UseGlString(nullptr);
  EXPECT_FALSE(HasGlExtension("GL_ARB_multitexture"));
  // Nothing has been loaded yet, so there is no entry point for the WGL string, and the GL string
  // is null as well.
  EXPECT_FALSE(HasWglExtension(FakeDevice(), "WGL_ARB_pbuffer"));

  LoadGlExtensions(FakeDevice());
  EXPECT_FALSE(glExtensions.multitexture);
  EXPECT_FALSE(glExtensions.envmapBumpmap);
  EXPECT_FALSE(glExtensions.pbuffer);
  EXPECT_EQ(glExtensions.glActiveTextureARB, nullptr);
  // Only the core 3D entry point is asked for, and it decides row 17 alone.
  EXPECT_EQ(fake.askedNames, std::vector<std::string>{"glTexImage3D"});
}

// Either name is enough, and both together do no harm. In the last row each name is only the start
// of a longer token, so neither counts.
TEST_F(GlExtensionsTest, EnvCombineFromEitherName) {
  const struct {
    const char* extensions;
    bool combine;
  } cases[] = {
      {"GL_ARB_multitexture GL_ARB_texture_env_combine", true},
      {"GL_EXT_texture_env_combine", true},
      {"GL_EXT_texture_env_combine GL_ARB_texture_env_combine", true},
      {"GL_ARB_texture_env_combine_x GL_EXT_texture_env_combine4", false},
  };
  for (const auto& c : cases) {
    // Without a fresh start each row would be judged by the first row's cached string.
    SetUp();
    UseGlString(c.extensions);
    LoadGlExtensions(FakeDevice());
    EXPECT_EQ(glExtensions.textureEnvCombine, c.combine) << c.extensions;
  }
}

TEST_F(GlExtensionsTest, Texture3DFromTheCoreNameWhenTheExtensionIsAbsent) {
  UseGlString("GL_ARB_multitexture");
  LoadGlExtensions(FakeDevice());
  EXPECT_TRUE(glExtensions.texture3D);
  EXPECT_EQ(reinterpret_cast<void (*)()>(glExtensions.glTexImage3D), &FakeTexImage3D);

  SetUp();
  // With the extension name absent, the flag depends on whether the core entry point was obtained,
  // so refusing it clears the flag as well as the pointer.
  fake.nullEntryPoints.insert("glTexImage3D");
  UseGlString("GL_ARB_multitexture");
  LoadGlExtensions(FakeDevice());
  EXPECT_FALSE(glExtensions.texture3D);
  EXPECT_EQ(glExtensions.glTexImage3D, nullptr);
}

TEST_F(GlExtensionsTest, Texture3DFromTheExtensionName) {
  UseGlString("GL_EXT_texture3D");
  LoadGlExtensions(FakeDevice());
  EXPECT_TRUE(glExtensions.texture3D);
  // The list has one element: with the extension present, the core name is not asked for.
  EXPECT_EQ(fake.askedNames, std::vector<std::string>{"glTexImage3DEXT"});
}

// The GL string names no WGL extensions string, so the WGL string is never requested and the
// pbuffer token in the GL string decides.
TEST_F(GlExtensionsTest, PbufferLooksInTheGlStringWithoutWglExtensionsString) {
  UseGlString("GL_ARB_multitexture WGL_ARB_pbuffer");
  LoadGlExtensions(FakeDevice());
  EXPECT_FALSE(glExtensions.wglExtensionsString);
  EXPECT_TRUE(glExtensions.pbuffer);
  EXPECT_TRUE(fake.wglStringDevices.empty());
  EXPECT_EQ(glExtensions.wglExtensionsCache, nullptr);
}

TEST_F(GlExtensionsTest, PbufferLooksInTheWglStringOfTheDevice) {
  const char* wglString = "WGL_ARB_extensions_string WGL_ARB_pbuffer";
  // WGL_EXT_extensions_string in the GL string is what leads to the WGL string being fetched. The
  // pbuffer token is left out here, so a true flag can only come from the WGL string.
  UseGlString("WGL_EXT_extensions_string GL_ARB_multitexture");
  fake.wglExtensions = wglString;
  LoadGlExtensions(FakeDevice());
  EXPECT_TRUE(glExtensions.wglExtensionsString);
  EXPECT_TRUE(glExtensions.pbuffer);
  EXPECT_EQ(fake.wglStringDevices, std::vector<HDC>{FakeDevice()});
  EXPECT_EQ(glExtensions.wglExtensionsCache, wglString);

  // The WGL string is the one searched, once fetched: a name only in the GL
  // string is not found there.
  EXPECT_FALSE(HasWglExtension(FakeDevice(), "GL_ARB_multitexture"));
  // Still one fetch after the extra lookup, which was therefore answered from the cache.
  EXPECT_EQ(fake.wglStringDevices.size(), 1u);
}

TEST_F(GlExtensionsTest, SwapControlIsLookedForInTheGlStringOnly) {
  UseGlString("WGL_EXT_extensions_string");
  fake.wglExtensions = "WGL_EXT_swap_control WGL_ARB_pbuffer";
  LoadGlExtensions(FakeDevice());
  EXPECT_FALSE(glExtensions.swapControl);
  // This shows that the WGL string was fetched and searched, so the swap control flag above is not
  // false merely for want of that string.
  EXPECT_TRUE(glExtensions.pbuffer);
}

TEST_F(GlExtensionsTest, AnUnobtainableWglStringFallsBackToTheGlString) {
  // No entry point for the WGL string, then an entry point that gives none.
  for (bool nullEntryPoint : {true, false}) {
    SetUp();
    // The first pass has no function to call; in the second the function exists and returns null.
    // Both must end in the GL string, where the pbuffer token is.
    if (nullEntryPoint) fake.nullEntryPoints.insert("wglGetExtensionsStringARB");
    UseGlString("WGL_EXT_extensions_string WGL_ARB_pbuffer");
    fake.wglExtensions = nullptr;
    LoadGlExtensions(FakeDevice());
    // The flag follows the token in the GL string and stays set even though no WGL string could be
    // had.
    EXPECT_TRUE(glExtensions.wglExtensionsString);
    EXPECT_TRUE(glExtensions.pbuffer) << nullEntryPoint;
    EXPECT_FALSE(HasWglExtension(FakeDevice(), "WGL_ARB_render_texture"));
    EXPECT_FALSE(HasWglExtension(FakeDevice(), ""));
  }
}

TEST_F(GlExtensionsTest, FetchesEveryEntryPointByItsExactNameInTableOrder) {
  // WGL_EXT_swap_control stands in this string because it is not looked for in the WGL one, while
  // the pbuffer token is given only there.
  UseGlString(
      "WGL_EXT_extensions_string GL_ARB_multitexture GL_ARB_texture_cube_map "
      "GL_EXT_texture_env_combine GL_EXT_texture_compression_s3tc GL_EXT_texture_edge_clamp "
      "GL_ATI_texture_mirror_once GL_EXT_texture_filter_anisotropic GL_ARB_texture_env_dot3 "
      "GL_ATIX_texture_env_route GL_ATIX_texture_env_combine3 GL_NV_texture_env_combine4 "
      "GL_ARB_texture_env_crossbar GL_ATIX_pn_triangles GL_ATI_envmap_bumpmap "
      "GL_EXT_compiled_vertex_array GL_EXT_texture3D WGL_EXT_swap_control "
      "GL_ARB_texture_compression");
  fake.wglExtensions = "WGL_ARB_pbuffer";
  LoadGlExtensions(FakeDevice());

  const std::vector<std::string> expected = {
      "wglGetExtensionsStringARB",
      "glActiveTextureARB",
      "glMultiTexCoord2fARB",
      "glMultiTexCoord2fvARB",
      "glMultiTexCoord3fARB",
      "glMultiTexCoord3fvARB",
      "glPNTrianglesfATIX",
      "glPNTrianglesiATIX",
      "glTexBumpParameterivATI",
      "glTexBumpParameterfvATI",
      "glGetTexBumpParameterivATI",
      "glGetTexBumpParameterfvATI",
      "glLockArraysEXT",
      "glUnlockArraysEXT",
      "glTexImage3DEXT",
      "wglSwapIntervalEXT",
      "glCompressedTexImage1DARB",
      "glCompressedTexImage2DARB",
      "glCompressedTexImage3DARB",
      "glCompressedTexSubImage1DARB",
      "glCompressedTexSubImage2DARB",
      "glCompressedTexSubImage3DARB",
      "glGetCompressedTexImageARB",
      "wglCreatePbufferARB",
      "wglGetPbufferDCARB",
      "wglReleasePbufferDCARB",
      "wglDestroyPbufferARB",
      "wglQueryPbufferARB",
  };
  // Comparing whole vectors catches a misspelt, missing, extra or reordered name.
  EXPECT_EQ(fake.askedNames, expected);

  const GlExtensions& e = glExtensions;
  // Kept in the order of the table's rows, so that index + 1 in a failure message gives the row:
  // texture3D at index 16 is row 17.
  const bool flags[] = {e.wglExtensionsString,
                        e.multitexture,
                        e.textureCubeMap,
                        e.textureEnvCombine,
                        e.textureCompressionS3tc,
                        e.textureEdgeClamp,
                        e.textureMirrorOnce,
                        e.textureFilterAnisotropic,
                        e.textureEnvDot3,
                        e.textureEnvRoute,
                        e.textureEnvCombine3,
                        e.textureEnvCombine4,
                        e.textureEnvCrossbar,
                        e.pnTriangles,
                        e.envmapBumpmap,
                        e.compiledVertexArray,
                        e.texture3D,
                        e.swapControl,
                        e.textureCompression,
                        e.pbuffer};
  // sizeof counts bytes, which matches the number of elements as long as a bool takes one byte.
  for (size_t i = 0; i < sizeof flags; ++i) EXPECT_TRUE(flags[i]) << "row " << i + 1;
  EXPECT_NE(e.glTexBumpParameterfvATI, nullptr);
  EXPECT_NE(e.wglQueryPbufferARB, nullptr);
}

TEST_F(GlExtensionsTest, AMissingEntryPointKeepsTheFlag) {
  fake.nullEntryPoints = {"glTexBumpParameterfvATI", "glActiveTextureARB"};
  UseGlString("GL_ARB_multitexture GL_ATI_envmap_bumpmap");
  LoadGlExtensions(FakeDevice());
  // These flags record that the name was in the string, not that its functions were obtained, so a
  // set flag does not promise a usable pointer.
  EXPECT_TRUE(glExtensions.multitexture);
  EXPECT_TRUE(glExtensions.envmapBumpmap);
  EXPECT_EQ(glExtensions.glActiveTextureARB, nullptr);
  EXPECT_EQ(glExtensions.glTexBumpParameterfvATI, nullptr);
  // One refused name does not stop the fetching of the others in its group.
  EXPECT_NE(glExtensions.glTexBumpParameterivATI, nullptr);
  EXPECT_NE(glExtensions.glMultiTexCoord2fARB, nullptr);
}

TEST_F(GlExtensionsTest, AbsentExtensionsFetchNothing) {
  UseGlString("GL_EXT_texture3D");
  LoadGlExtensions(FakeDevice());
  EXPECT_FALSE(glExtensions.multitexture);
  EXPECT_FALSE(glExtensions.envmapBumpmap);
  EXPECT_EQ(glExtensions.glMultiTexCoord2fARB, nullptr);
  EXPECT_EQ(glExtensions.glTexBumpParameterfvATI, nullptr);
  // Even the entry point for the WGL string stays null, since the GL string does not announce it.
  EXPECT_EQ(glExtensions.wglGetExtensionsStringARB, nullptr);
}

}  // namespace
