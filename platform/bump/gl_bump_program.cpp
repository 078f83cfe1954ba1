// Compiles, links and binds the bump emulation's fragment programs.

#include "platform/bump/gl_bump_program.h"

#include <cstdio>
#include <cstring>

#include "platform/bump/gl_driver.h"

namespace {

// GLSL 1.10, the first with fragment shaders; the unit numbers are written
// into the source because gl_TexCoord takes only constant indices there.
const char kSourceFormat[] =
    "#version 110\n"
    "uniform sampler2D dudvMap;\n"
    "uniform sampler2D targetMap;\n"
    "uniform vec4 rotation;\n"
    "void main() {\n"
    "  vec2 dudv = texture2DProj(dudvMap, gl_TexCoord[%d].stq).rg;\n"
    "  vec4 coord = gl_TexCoord[%d];\n"
    "  vec2 offset = vec2(dot(rotation.xy, dudv), dot(rotation.zw, dudv));\n"
    "  gl_FragColor = gl_Color * texture2DProj(targetMap, vec3(coord.st + offset, coord.q));\n"
    "}\n";

GLuint CompileAndLink(const GlProgramDriver& gl, int bumpUnit, int targetUnit) {
  char source[sizeof kSourceFormat + 16];
  std::snprintf(source, sizeof source, kSourceFormat, bumpUnit, targetUnit);
  const char* sources[] = {source};

  const GLuint shader = gl.createShader(kGlFragmentShader);
  if (shader == 0) return 0;
  gl.shaderSource(shader, 1, sources, nullptr);
  gl.compileShader(shader);
  GLint compiled = 0;
  gl.getShaderiv(shader, kGlCompileStatus, &compiled);
  if (!compiled) {
    gl.deleteShader(shader);
    return 0;
  }
  const GLuint program = gl.createProgram();
  if (program != 0) {
    gl.attachShader(program, shader);
    gl.linkProgram(program);
  }
  // The program keeps the attached shader alive as long as it needs it.
  gl.deleteShader(shader);
  GLint linked = 0;
  if (program != 0) gl.getProgramiv(program, kGlLinkStatus, &linked);
  if (!linked) {
    if (program != 0) gl.deleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace

BumpPrograms::Entry* BumpPrograms::Built(const GlProgramDriver& gl, int bumpUnit, int targetUnit) {
  if (bumpUnit < 0 || bumpUnit >= kMaxBumpUnits || targetUnit < 0 || targetUnit >= kMaxBumpUnits) {
    return nullptr;
  }
  Entry& entry = entries_[bumpUnit][targetUnit];
  if (!entry.tried) {
    entry.tried = true;
    entry.program = CompileAndLink(gl, bumpUnit, targetUnit);
    if (entry.program != 0) {
      entry.rotationLocation = gl.getUniformLocation(entry.program, "rotation");
    }
  }
  return entry.program != 0 ? &entry : nullptr;
}

bool BumpPrograms::Probe(const GlProgramDriver& gl) {
  return Built(gl, 1, 0) != nullptr;
}

bool BumpPrograms::Use(const GlProgramDriver& gl, int bumpUnit, int targetUnit,
                       const GLfloat rotation[4]) {
  Entry* entry = Built(gl, bumpUnit, targetUnit);
  if (entry == nullptr) return false;
  gl.useProgram(entry->program);
  // Uniforms belong to the program, so each is set again only when it changes.
  if (!entry->samplersSet) {
    gl.uniform1i(gl.getUniformLocation(entry->program, "dudvMap"), bumpUnit);
    gl.uniform1i(gl.getUniformLocation(entry->program, "targetMap"), targetUnit);
    entry->samplersSet = true;
  }
  if (!entry->rotationSet || std::memcmp(entry->rotation, rotation, sizeof entry->rotation) != 0) {
    gl.uniform4fv(entry->rotationLocation, 1, rotation);
    std::memcpy(entry->rotation, rotation, sizeof entry->rotation);
    entry->rotationSet = true;
  }
  return true;
}
