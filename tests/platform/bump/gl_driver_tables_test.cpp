// The bump emulation against a driver of the test's own, given through the
// look-up a host provides (gl_driver_lookup.h): where the driver offers
// GL_ATI_envmap_bumpmap itself, the layer passes every call through once and
// asks nothing of its own; where it emulates the extension, each context's
// functions beyond OpenGL 1.1 are asked for while that context is current and
// called only while it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bump/gl_bump_emulation.h"
#include "platform/bump/gl_context_state.h"
#include "platform/bump/gl_driver_lookup.h"
#include "platform/bump/gl_layer_functions.h"
#include "platform/gl.h"

namespace {

// These tests stand a scripted GL driver under the layer and judge the layer by what reaches that
// driver. A GL call made in a test goes through the layer to a function found by
// `DriverCoreFunction` or `DriverContextFunction`, and that function writes a line of text into
// `calls`. Everything hangs on `current`: it selects the extensions string, the per-context
// function table and the owner each shader call is checked against. A test therefore sets
// `current`, and any change to `extensionsA` or `extensionsB`, before its first GL call. The
// fixture empties the logs beforehand and drops the per-context state afterwards.
constexpr GLenum kShadingLanguageVersion = 0x8B8C;
constexpr GLenum kCompileStatus = 0x8B81;
constexpr GLenum kLinkStatus = 0x8B82;

// Two contexts; the test makes one current by pointing at it.
char contextA;
char contextB;
// Null means that no context is current; the extensions string and the context look-up then both
// come back null.
const void* current = nullptr;
// Declared ahead because `DriverGetString` needs it before the strings it chooses from are
// defined.
const char* extensionsOf(const void* context);

// One entry for each driver call, in order: the function's name, then the logged arguments in hex.
// Tests compare these texts exactly, so a change to a log format has to be carried into the
// expected lists.
std::vector<std::string> calls;
// (name asked for, context current then)
std::vector<std::pair<std::string, const void*>> contextLookups;
// Calls through a context's table made while another context was current.
int foreignCalls = 0;

void Log(const std::string& call) {
  calls.push_back(call);
}

// `%#x` gives lower-case digits with a 0x prefix, but plain "0" for zero. The longest result, 0x
// and eight digits, fits the buffer with room for the terminator.
std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%#x", value);
  return text;
}

void DriverBegin(GLenum mode) {
  Log("glBegin " + Hex(mode));
}
void DriverEnd() {
  Log("glEnd");
}
void DriverEnable(GLenum cap) {
  Log("glEnable " + Hex(cap));
}
void DriverDisable(GLenum cap) {
  Log("glDisable " + Hex(cap));
}
// The target is left out of the text, so setting the combine mode reads "glTexEnvi 0x2200 0x8570":
// parameter name, then value.
void DriverTexEnvi(GLenum, GLenum pname, GLint param) {
  Log("glTexEnvi " + Hex(pname) + " " + Hex(static_cast<unsigned>(param)));
}
void DriverTexEnvf(GLenum, GLenum pname, GLfloat) {
  Log("glTexEnvf " + Hex(pname));
}
void DriverTexImage2D(GLenum, GLint, GLint internalformat, GLsizei, GLsizei, GLint, GLenum format,
                      GLenum type, const GLvoid*) {
  Log("glTexImage2D " + Hex(static_cast<unsigned>(internalformat)) + " " + Hex(format) + " " +
      Hex(type));
}
void DriverGetTexImage(GLenum, GLint, GLenum format, GLenum, GLvoid*) {
  Log("glGetTexImage " + Hex(format));
}
// Names other than these three get null, as does the extensions query while no context is current.
const GLubyte* DriverGetString(GLenum name) {
  Log("glGetString " + Hex(name));
  const char* text = nullptr;
  if (name == GL_EXTENSIONS) text = extensionsOf(current);
  if (name == GL_VERSION) text = "4.5 test";
  if (name == kShadingLanguageVersion) text = "4.50";
  return reinterpret_cast<const GLubyte*>(text);
}
void DriverClear(GLbitfield mask) {
  Log("glClear " + Hex(mask));
}
// Writes exactly one integer whatever is asked, and 0 for names it does not list.
void DriverGetIntegerv(GLenum pname, GLint* value) {
  Log("glGetIntegerv " + Hex(pname));
  *value = pname == GL_MAX_TEXTURE_UNITS_ARB ? 4 : pname == GL_ACTIVE_TEXTURE_ARB ? 0x84C1 : 0;
}
// Answers every query with the combine mode, whichever parameter is named.
void DriverGetTexEnviv(GLenum, GLenum pname, GLint* value) {
  Log("glGetTexEnviv " + Hex(pname));
  *value = static_cast<GLint>(GL_COMBINE_ARB);
}

// The shader and program functions of one context: each checks that its
// context is the current one.
template <int kContext>
struct ContextFunctions {
  // Each template argument makes its own set of static functions with their own addresses, so a
  // pointer kept from one context's look-up can be told from the other's when it is called.
  static const void* Owner() { return kContext == 0 ? &contextA : &contextB; }
  // A call under the wrong context is counted, not failed on the spot, because it happens deep
  // inside a layer call; the test checks the count at the end. The suffix tells whose function
  // ran, for example "glLinkProgram B".
  static void Called(const char* name) {
    if (current != Owner()) ++foreignCalls;
    Log(std::string(name) + (kContext == 0 ? " A" : " B"));
  }
  // The handles given out here and by `CreateProgram` are non-zero because GL reports a failed
  // creation as 0.
  static GLuint CreateShader(GLenum) {
    Called("glCreateShader");
    return 1;
  }
  static void ShaderSource(GLuint, GLsizei, const char* const*, const GLint*) {
    Called("glShaderSource");
  }
  static void CompileShader(GLuint) { Called("glCompileShader"); }
  // Only the compile status reads as success; any other query, such as a log length, reads 0.
  // `GetProgramiv` does the same for the link status.
  static void GetShaderiv(GLuint, GLenum pname, GLint* value) {
    Called("glGetShaderiv");
    *value = pname == kCompileStatus ? 1 : 0;
  }
  static void DeleteShader(GLuint) { Called("glDeleteShader"); }
  static GLuint CreateProgram() {
    Called("glCreateProgram");
    return 2;
  }
  static void AttachShader(GLuint, GLuint) { Called("glAttachShader"); }
  static void LinkProgram(GLuint) { Called("glLinkProgram"); }
  static void GetProgramiv(GLuint, GLenum pname, GLint* value) {
    Called("glGetProgramiv");
    *value = pname == kLinkStatus ? 1 : 0;
  }
  static void DeleteProgram(GLuint) { Called("glDeleteProgram"); }
  // Binding and unbinding get different texts, "glUseProgram A" and "glUseProgram 0 A", so a test
  // can require both around a draw.
  static void UseProgram(GLuint program) {
    Called(program != 0 ? "glUseProgram" : "glUseProgram 0");
  }
  static GLint GetUniformLocation(GLuint, const char*) {
    Called("glGetUniformLocation");
    return 3;
  }
  static void Uniform1i(GLint, GLint) { Called("glUniform1i"); }
  static void Uniform4fv(GLint, GLsizei, const GLfloat*) { Called("glUniform4fv"); }

  // An entry missing from this table is reported as null, so a new function the emulation needs
  // must be added here as well as defined above.
  static void* Find(const char* name) {
    struct Named {
      const char* name;
      void* function;
    };
    const Named table[] = {
        {"glCreateShader", reinterpret_cast<void*>(&CreateShader)},
        {"glShaderSource", reinterpret_cast<void*>(&ShaderSource)},
        {"glCompileShader", reinterpret_cast<void*>(&CompileShader)},
        {"glGetShaderiv", reinterpret_cast<void*>(&GetShaderiv)},
        {"glDeleteShader", reinterpret_cast<void*>(&DeleteShader)},
        {"glCreateProgram", reinterpret_cast<void*>(&CreateProgram)},
        {"glAttachShader", reinterpret_cast<void*>(&AttachShader)},
        {"glLinkProgram", reinterpret_cast<void*>(&LinkProgram)},
        {"glGetProgramiv", reinterpret_cast<void*>(&GetProgramiv)},
        {"glDeleteProgram", reinterpret_cast<void*>(&DeleteProgram)},
        {"glUseProgram", reinterpret_cast<void*>(&UseProgram)},
        {"glGetUniformLocation", reinterpret_cast<void*>(&GetUniformLocation)},
        {"glUniform1i", reinterpret_cast<void*>(&Uniform1i)},
        {"glUniform4fv", reinterpret_cast<void*>(&Uniform4fv)},
    };
    for (const Named& entry : table) {
      if (std::strcmp(entry.name, name) == 0) return entry.function;
    }
    return nullptr;
  }
};

// The two strings differ by a single token, so nothing else in them can account for a difference
// between passing through and emulating.
const char kWithBump[] = "GL_ARB_multitexture GL_ARB_texture_env_combine GL_ATI_envmap_bumpmap";
const char kWithoutBump[] = "GL_ARB_multitexture GL_ARB_texture_env_combine";
const char* extensionsA = kWithoutBump;
const char* extensionsB = kWithoutBump;

// Contexts are told apart by address alone; the contents of the two characters are never read.
const char* extensionsOf(const void* context) {
  if (context == &contextA) return extensionsA;
  if (context == &contextB) return extensionsB;
  return nullptr;
}

}  // namespace

// The host's look-up, here the test's driver.
void* DriverCoreFunction(const char* name) {
  struct Named {
    const char* name;
    void* function;
  };
  const Named table[] = {
      {"glBegin", reinterpret_cast<void*>(&DriverBegin)},
      {"glEnd", reinterpret_cast<void*>(&DriverEnd)},
      {"glEnable", reinterpret_cast<void*>(&DriverEnable)},
      {"glDisable", reinterpret_cast<void*>(&DriverDisable)},
      {"glTexEnvi", reinterpret_cast<void*>(&DriverTexEnvi)},
      {"glTexEnvf", reinterpret_cast<void*>(&DriverTexEnvf)},
      {"glTexImage2D", reinterpret_cast<void*>(&DriverTexImage2D)},
      {"glGetTexImage", reinterpret_cast<void*>(&DriverGetTexImage)},
      {"glGetString", reinterpret_cast<void*>(&DriverGetString)},
      {"glClear", reinterpret_cast<void*>(&DriverClear)},
      {"glGetIntegerv", reinterpret_cast<void*>(&DriverGetIntegerv)},
      {"glGetTexEnviv", reinterpret_cast<void*>(&DriverGetTexEnviv)},
  };
  for (const Named& entry : table) {
    if (std::strcmp(entry.name, name) == 0) return entry.function;
  }
  return nullptr;
}

// The request is recorded before it is answered, so names that are not found, and requests made
// with no context current, show up in the log too.
void* DriverContextFunction(const char* name) {
  contextLookups.emplace_back(name, current);
  if (current == &contextA) return ContextFunctions<0>::Find(name);
  if (current == &contextB) return ContextFunctions<1>::Find(name);
  return nullptr;
}

const void* CurrentDriverContext() {
  return current;
}

namespace {

class DriverTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    contextLookups.clear();
    foreignCalls = 0;
  }
  // Every test uses the same two addresses as contexts, so state the layer holds for them must be
  // dropped here or the next test would start with it. The strings go back to the emulated case,
  // which is why only the pass-through test sets one.
  void TearDown() override {
    ForgetContextState(&contextA);
    ForgetContextState(&contextB);
    current = nullptr;
    extensionsA = extensionsB = kWithoutBump;
  }

  // The system's start-up and one bump-mapped draw, as the renderer makes it.
  static void StartAndDraw() {
    // Comes before the extensions query on purpose: a call must work in a context whose extensions
    // nobody has asked for yet.
    glEnable(GL_CULL_FACE);
    glGetString(GL_EXTENSIONS);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    // The call that separates the two modes: a driver with the extension receives it as "glTexEnvi
    // 0x8571 0x877b", while under emulation that text must not appear in the log.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_BUMP_ENVMAP_ATI);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DU8DV8_ATI, 1, 1, 0, GL_DUDV_ATI, GL_UNSIGNED_BYTE, nullptr);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    glEnd();
  }
};

TEST_F(DriverTablesTest, DriverWithTheExtensionGetsTheSystemsCallsAlone) {
  extensionsA = kWithBump;
  current = &contextA;
  StartAndDraw();
  // Comparing the whole list catches a query slipped in by the layer as well as a call lost,
  // doubled or moved.
  const std::vector<std::string> expected = {"glEnable 0xb44",
                                             "glGetString 0x1f03",
                                             "glEnable 0xde1",
                                             "glTexEnvi 0x2200 0x8570",
                                             "glTexEnvi 0x8571 0x877b",
                                             "glTexImage2D 0x877a 0x8779 0x1401",
                                             "glClear 0x4100",
                                             "glBegin 0x4",
                                             "glEnd"};
  EXPECT_EQ(calls, expected);
  EXPECT_TRUE(contextLookups.empty());
  // The driver's own string, and the driver's own entry points.
  EXPECT_STREQ(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), kWithBump);
  // Null here means the layer has no function of its own to offer under that name; the emulated
  // case below expects a non-null answer for the same bump function.
  EXPECT_EQ(LayerFunction("glTexBumpParameterfvATI"), nullptr);
  EXPECT_EQ(LayerFunction("glBegin"), nullptr);
}

TEST_F(DriverTablesTest, EachContextCallsTheFunctionsItsOwnLookUpGave) {
  current = &contextA;
  glGetString(GL_EXTENSIONS);
  current = &contextB;
  glGetString(GL_EXTENSIONS);
  // Without this the count comparison below would pass on an empty log, since 0 * 2 equals 0.
  ASSERT_FALSE(contextLookups.empty());
  size_t askedInA = 0;
  for (const auto& lookup : contextLookups) {
    EXPECT_NE(lookup.second, nullptr) << lookup.first << " asked with no context current";
    if (lookup.second == &contextA) ++askedInA;
  }
  // If A asked for 10 names, the total must be 20. One table filled once and shared would give 10
  // in total and fail.
  EXPECT_EQ(askedInA * 2, contextLookups.size()) << "each context asks for the same names";
  EXPECT_NE(LayerFunction("glTexBumpParameterfvATI"), nullptr);

  // A bump-mapped draw in each context, B first, binds that context's program.
  const void* const order[] = {&contextB, &contextA};
  // B was the last to look its functions up, so drawing in A afterwards shows that B's look-up did
  // not replace A's functions.
  for (const void* context : order) {
    current = context;
    // Leaves only this context's draw in the log, so that a match cannot come from the previous
    // round.
    calls.clear();
    StartAndDraw();
    const std::string owner = context == &contextA ? " A" : " B";
    // The search matches whole entries, so "glUseProgram 0 A" cannot pass for "glUseProgram A".
    EXPECT_NE(std::find(calls.begin(), calls.end(), "glUseProgram" + owner), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "glUseProgram 0" + owner), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "glTexEnvi 0x8571 0x877b"), calls.end())
        << "the driver never sees the bump combine function";
  }
  EXPECT_EQ(foreignCalls, 0);
}

}  // namespace
