// Joins the coin scene to the host: start-up inside WM_CREATE, the work of
// every frame, and the teardown inside WM_DESTROY.

#include "host/scene_assembly.h"

#include <cstddef>
#include <new>

#include "gl/gl_extensions.h"
#include "host/saver_state.h"
#include "platform/gl.h"
#include "platform/path.h"
#include "platform/win32.h"
#include "scene/coin_body.h"
#include "texture/texture.h"

namespace {

#define LUMORA_DATA_FILE(name) "Velantrix" LUMORA_PATH_SEPARATOR name

// One row per texture, in the order they are created; the last four columns
// are the arguments of Texture::Upload.
struct TextureRow {
  Texture* SaverState::*member;
  const char* path;
  bool duDv;
  GLenum internalFormat;
  GLenum minFilter;
  GLenum wrapS;
  GLenum wrapT;
};

const TextureRow kTextureRows[] = {
    {&SaverState::texFront, LUMORA_DATA_FILE("coinFront.png"), false, GL_RGB8,
     GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT},
    {&SaverState::texFrontDuDv, LUMORA_DATA_FILE("coinFrontDUDV.png"), true, GL_DU8DV8_ATI,
     GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT},
    {&SaverState::texBack, LUMORA_DATA_FILE("coinBack.png"), false, GL_RGB8,
     GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT},
    {&SaverState::texBackDuDv, LUMORA_DATA_FILE("coinBackDUDV.png"), true, GL_DU8DV8_ATI,
     GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT},
    {&SaverState::texSide, LUMORA_DATA_FILE("coinSide.png"), false, GL_RGB8,
     GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT},
    {&SaverState::texSideDuDv, LUMORA_DATA_FILE("coinSideDUDV.png"), true, GL_DU8DV8_ATI,
     GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT},
    // Only the environment is clamped: its edge must not wrap round to the far side.
    {&SaverState::texSphereMap, LUMORA_DATA_FILE("spheremap.png"), false, GL_RGB8,
     GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP, GL_CLAMP},
};

#undef LUMORA_DATA_FILE

const char kMissingExtensionsText[] =
    "This screensaver requires the following OpenGL extensions:\n\n"
    "GL_ARB_multitexture\n"
    "GL_ARB_texture_env_combine or GL_EXT_texture_env_combine\n"
    "GL_ATI_envmap_bumpmap\n\n"
    "Updating the drivers may solve the problem";

constexpr int32_t kCoinSegments = 64;
constexpr float kCoinRadius = 50.0f;

// Rendering stops and the window closes through the ordinary WM_CLOSE path,
// so the destruction handler releases whatever was made.
void StopAndClose(HWND hwnd) {
  saverState.renderingEnabled = false;
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
}

// Creates, reduces and uploads each texture before starting the next.
// Returns false if a texture record could not be allocated.
bool CreateTextures() {
  for (const TextureRow& row : kTextureRows) {
    Texture* texture = new (std::nothrow) Texture(row.path);
    saverState.*row.member = texture;
    if (texture == nullptr) return false;
    if (row.duDv) texture->ReduceToDuDv();
    texture->Upload(row.internalFormat, row.minFilter, row.wrapS, row.wrapT);
  }
  return true;
}

// The modelview mirrors z and puts the coin 100 units in front of the eye; it
// never changes afterwards, since the coin's motion is computed on the CPU.
void SetFixedState() {
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glScalef(1.0f, 1.0f, -1.0f);
  glTranslatef(0.0f, 0.0f, 100.0f);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
}

}  // namespace

void SceneStartUp(HWND hwnd, HDC hdc) {
  LoadGlExtensions(hdc);
  if (!glExtensions.multitexture || !glExtensions.textureEnvCombine ||
      !glExtensions.envmapBumpmap) {
    // Clear the flag before the box: its modal loop dispatches messages, and
    // no frame may be drawn meanwhile.
    saverState.renderingEnabled = false;
    MessageBoxA(hwnd, kMissingExtensionsText, "Error", MB_OK);
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    return;
  }

  // A texture record that cannot be allocated would leave the coin with a
  // null texture to bind every frame. The saver then closes quietly instead:
  // the coin is not built, and the teardown deletes the textures made so far.
  if (!CreateTextures()) {
    StopAndClose(hwnd);
    return;
  }

  saverState.coin = CoinBody(Vec3{0.0f, 0.0f, 0.0f}, Vec3{1.0f, 0.0f, 0.0f}, Vec3{0.0f, 1.0f, 0.0f},
                             saverState.texFront, saverState.texFrontDuDv, saverState.texBack,
                             saverState.texBackDuDv, saverState.texSide, saverState.texSideDuDv,
                             saverState.texSphereMap, kCoinRadius, kCoinSegments);
  SetFixedState();
}

void SceneFrameWork() {
  saverState.coin.AnimateCoin();
  saverState.coin.DrawCoin();
}

void SceneTeardown() {
  // Reverse order of creation, while the context is current so that each
  // texture's OpenGL name is deleted with it. The pointers are left as they
  // are: the teardown runs once.
  for (size_t i = sizeof(kTextureRows) / sizeof(kTextureRows[0]); i-- > 0;) {
    delete (saverState.*kTextureRows[i].member);
  }
}
