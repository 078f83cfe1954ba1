// Resolves the driver's functions once, by their OpenGL names.

#include "platform/bump/gl_driver.h"

#include <cstdio>

#include "platform/bump/gl_driver_lookup.h"

namespace {

// The pointer type is deduced from the table member, so the member's declaration alone decides the
// signature of the cast. Nothing checks it against the name: the two must be kept in step by hand.
template <typename Proc>
bool Resolve(Proc& member, const char* name) {
  member = reinterpret_cast<Proc>(DriverCoreFunction(name));
  return member != nullptr;
}

// Differs from Resolve only in the look-up used: the result belongs to the context current at the
// call, so it must not be shared between contexts.
template <typename Proc>
bool ResolveForContext(Proc& member, const char* name) {
  member = reinterpret_cast<Proc>(DriverContextFunction(name));
  return member != nullptr;
}

struct ResolvedDriver {
  GlDriver gl = {};
  bool complete = false;

  ResolvedDriver() {
    // The results are gathered with &= rather than &&, so a missing function does not stop the
    // look-ups after it; one null member leaves the others filled and only turns the flag false.
    bool all = true;
    all &= Resolve(gl.begin, "glBegin");
    all &= Resolve(gl.end, "glEnd");
    all &= Resolve(gl.enable, "glEnable");
    all &= Resolve(gl.disable, "glDisable");
    all &= Resolve(gl.texEnvi, "glTexEnvi");
    all &= Resolve(gl.texEnvf, "glTexEnvf");
    all &= Resolve(gl.texImage2D, "glTexImage2D");
    all &= Resolve(gl.getTexImage, "glGetTexImage");
    all &= Resolve(gl.getString, "glGetString");
    all &= Resolve(gl.clear, "glClear");
    all &= Resolve(gl.getIntegerv, "glGetIntegerv");
    all &= Resolve(gl.getTexEnviv, "glGetTexEnviv");
    complete = all;
  }
};

const ResolvedDriver& Resolved() {
  // A function-local static is constructed on the first call and only once, even when threads race
  // for it.
  static const ResolvedDriver resolved;
  return resolved;
}

}  // namespace

const GlDriver& Driver() {
  return Resolved().gl;
}

bool DriverComplete() {
  return Resolved().complete;
}

bool ResolveProgramDriver(GlProgramDriver& table) {
  table = {};
  bool all = true;
  all &= ResolveForContext(table.createShader, "glCreateShader");
  all &= ResolveForContext(table.shaderSource, "glShaderSource");
  all &= ResolveForContext(table.compileShader, "glCompileShader");
  all &= ResolveForContext(table.getShaderiv, "glGetShaderiv");
  all &= ResolveForContext(table.deleteShader, "glDeleteShader");
  all &= ResolveForContext(table.createProgram, "glCreateProgram");
  all &= ResolveForContext(table.attachShader, "glAttachShader");
  all &= ResolveForContext(table.linkProgram, "glLinkProgram");
  all &= ResolveForContext(table.getProgramiv, "glGetProgramiv");
  all &= ResolveForContext(table.deleteProgram, "glDeleteProgram");
  all &= ResolveForContext(table.useProgram, "glUseProgram");
  all &= ResolveForContext(table.getUniformLocation, "glGetUniformLocation");
  all &= ResolveForContext(table.uniform1i, "glUniform1i");
  all &= ResolveForContext(table.uniform4fv, "glUniform4fv");
  return all;
}

// Needs a current context, since the version string is asked of the driver on every call.
bool DriverVersionAtLeast(int major, int minor) {
  const char* version = reinterpret_cast<const char*>(Driver().getString(GL_VERSION));
  int haveMajor = 0;
  int haveMinor = 0;
  // Only the two leading numbers are read: "3.1 Mesa" gives 3 and 1. Text that does not begin with
  // a number counts as too old.
  if (version == nullptr || std::sscanf(version, "%d.%d", &haveMajor, &haveMinor) != 2) {
    return false;
  }
  // The minor number matters only when the majors are equal: 3.0 satisfies 2.1, while 2.0 does
  // not.
  return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}
