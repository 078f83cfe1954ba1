// Resolves the driver's functions once, by their OpenGL names.

#include "platform/bump/gl_driver.h"

#include <cstdio>

#include "platform/bump/glx_driver.h"

namespace {

template <typename Proc>
bool Resolve(Proc& member, const char* name) {
  member = reinterpret_cast<Proc>(DriverSymbol(name));
  return member != nullptr;
}

struct ResolvedDriver {
  GlDriver gl = {};
  bool complete = false;

  ResolvedDriver() {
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
    all &= Resolve(gl.createShader, "glCreateShader");
    all &= Resolve(gl.shaderSource, "glShaderSource");
    all &= Resolve(gl.compileShader, "glCompileShader");
    all &= Resolve(gl.getShaderiv, "glGetShaderiv");
    all &= Resolve(gl.deleteShader, "glDeleteShader");
    all &= Resolve(gl.createProgram, "glCreateProgram");
    all &= Resolve(gl.attachShader, "glAttachShader");
    all &= Resolve(gl.linkProgram, "glLinkProgram");
    all &= Resolve(gl.getProgramiv, "glGetProgramiv");
    all &= Resolve(gl.deleteProgram, "glDeleteProgram");
    all &= Resolve(gl.useProgram, "glUseProgram");
    all &= Resolve(gl.getUniformLocation, "glGetUniformLocation");
    all &= Resolve(gl.uniform1i, "glUniform1i");
    all &= Resolve(gl.uniform4fv, "glUniform4fv");
    complete = all;
  }
};

const ResolvedDriver& Resolved() {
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

bool DriverVersionAtLeast(int major, int minor) {
  const char* version = reinterpret_cast<const char*>(Driver().getString(GL_VERSION));
  int haveMajor = 0;
  int haveMinor = 0;
  if (version == nullptr || std::sscanf(version, "%d.%d", &haveMajor, &haveMinor) != 2) {
    return false;
  }
  return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}
