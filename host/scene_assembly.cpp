#include "host/scene_assembly.h"

// Placeholder: the scene is being written; until then the saver shows an
// empty window.
void SceneStartUp(HWND, HDC) {}
void SceneFrameWork() {}
void SceneTeardown() {}
