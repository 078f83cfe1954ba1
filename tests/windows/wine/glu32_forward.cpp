// glu32.dll of the recording driver holds no code: its one export,
// gluPerspective, is forwarded to opengl32.dll (glu32.def), so that the call
// is logged there in its place among the OpenGL calls.
