// An OpenGL that does nothing, linked in place of the driver so that a
// benchmark measures only the system's own work between the calls.

#include "platform/gl.h"
#include "platform/win32.h"

extern "C" {

void glBegin(GLenum) {}
void glBindTexture(GLenum, GLuint) {}
void glBlendFunc(GLenum, GLenum) {}
void glClear(GLbitfield) {}
void glCullFace(GLenum) {}
void glDeleteTextures(GLsizei, const GLuint*) {}
void glDepthFunc(GLenum) {}
void glDisable(GLenum) {}
void glEnable(GLenum) {}
void glEnd(void) {}
// Names count up from 1 because 0 stands for the default texture: n = 3 yields 1, 2, 3. The count
// restarts with each call, so separate calls hand out the same names.
void glGenTextures(GLsizei n, GLuint* textures) {
  for (GLsizei i = 0; i < n; ++i) textures[i] = static_cast<GLuint>(i + 1);
}
const GLubyte* glGetString(GLenum) {
  return nullptr;
}
// Writes a single integer whatever is asked, so a query with several results, such as a viewport,
// leaves the caller's other elements as they were.
void glGetIntegerv(GLenum, GLint* params) {
  *params = 0;
}
void glLoadIdentity(void) {}
void glMatrixMode(GLenum) {}
void glNormal3fv(const GLfloat*) {}
void glPixelStorei(GLenum, GLint) {}
void glScalef(GLfloat, GLfloat, GLfloat) {}
void glTexEnvi(GLenum, GLenum, GLint) {}
void glTexGeni(GLenum, GLenum, GLint) {}
void glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid*) {}
void glTexParameteri(GLenum, GLenum, GLint) {}
void glTranslatef(GLfloat, GLfloat, GLfloat) {}
void glVertex3fv(const GLfloat*) {}
void glViewport(GLint, GLint, GLsizei, GLsizei) {}
void gluPerspective(GLdouble, GLdouble, GLdouble, GLdouble) {}
}

// No extension is ever found by name, so a benchmark that needs one must store the stubs below in
// glExtensions itself, as Scene in coin_draw_bench.cpp does.
PROC wglGetProcAddress(LPCSTR) {
  return nullptr;
}

void APIENTRY NoopActiveTexture(GLenum) {}
void APIENTRY NoopMultiTexCoord2f(GLenum, GLfloat, GLfloat) {}
void APIENTRY NoopTexBumpParameterfv(GLenum, const GLfloat*) {}
