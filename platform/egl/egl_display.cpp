// EGL on the Wayland platform: eglGetPlatformDisplay where EGL 1.5 or
// EGL_EXT_platform_wayland offers it, else eglGetDisplay with the
// connection, which Mesa takes as a Wayland display.

#include "platform/egl/egl_display.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/bump/gl_extension_tokens.h"
#include "platform/egl/egl_state.h"

// Opens EGL on a Wayland connection and keeps the display and its configurations in this one
// shared state. EglOpen fills it and, when a check after initialization fails, undoes its work
// through EglClose, which terminates the display and resets the state. The software query and the
// summary only read it; with nothing open they give false and an empty text.
EglState eglLayer;

namespace {

EGLDisplay PlatformDisplay(wl_display* connection) {
  // No display exists yet, so the client extensions are asked for with EGL_NO_DISPLAY. An EGL that
  // cannot answer returns null, which HasExtensionToken takes as an empty list, leading to
  // eglGetDisplay.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (HasExtensionToken(clientExtensions, "EGL_KHR_platform_wayland") ||
      HasExtensionToken(clientExtensions, "EGL_EXT_platform_wayland")) {
    using GetPlatformDisplay = EGLDisplay (*)(EGLenum, void*, const EGLint*);
    auto getDisplay =
        reinterpret_cast<GetPlatformDisplay>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getDisplay != nullptr) return getDisplay(EGL_PLATFORM_WAYLAND_KHR, connection, nullptr);
  }
  return eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(connection));
}

EGLint Attribute(EGLConfig config, EGLint name) {
  // Stays 0 if the query fails, so a bit mask that cannot be read counts as having no bits set.
  EGLint value = 0;
  eglGetConfigAttrib(eglLayer.display, config, name, &value);
  return value;
}

}  // namespace

bool EglOpen(wl_display* connection, std::string* reason) {
  EglState& layer = eglLayer;
  layer.display = PlatformDisplay(connection);
  EGLint major = 0;
  EGLint minor = 0;
  if (layer.display == EGL_NO_DISPLAY || !eglInitialize(layer.display, &major, &minor)) {
    *reason = "EGL cannot be initialized on the Wayland compositor's display";
    // Nothing was initialized, so the display is forgotten here and a later EglClose has nothing
    // to terminate.
    layer.display = EGL_NO_DISPLAY;
    return false;
  }
  if (!HasExtensionToken(eglQueryString(layer.display, EGL_CLIENT_APIS), "OpenGL") ||
      !eglBindAPI(EGL_OPENGL_API)) {
    *reason = "EGL on the Wayland compositor's display offers no desktop OpenGL";
    EglClose();
    return false;
  }
  EGLint count = 0;
  // The call without an array only gives the number, the next one fills the array, and the second
  // resize trims it to what was delivered. A failed count leaves 0, which ends in the "no
  // configuration" failure below.
  eglGetConfigs(layer.display, nullptr, 0, &count);
  layer.configs.resize(static_cast<size_t>(count > 0 ? count : 0));
  if (count > 0) eglGetConfigs(layer.display, layer.configs.data(), count, &count);
  layer.configs.resize(static_cast<size_t>(count > 0 ? count : 0));
  bool drawable = false;
  for (EGLConfig config : layer.configs) {
    // Both bits must belong to the same configuration; one that draws OpenGL only off screen and
    // another that only has windows do not add up.
    drawable = drawable || ((Attribute(config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) != 0 &&
                            (Attribute(config, EGL_SURFACE_TYPE) & EGL_WINDOW_BIT) != 0);
  }
  if (!drawable) {
    *reason = "EGL on the Wayland compositor's display has no configuration for OpenGL windows";
    EglClose();
    return false;
  }
  return true;
}

bool EglDisplayIsSoftware() {
  if (eglLayer.display == EGL_NO_DISPLAY ||
      !HasExtensionToken(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_EXT_device_query")) {
    return false;
  }
  const auto queryDisplay = reinterpret_cast<PFNEGLQUERYDISPLAYATTRIBEXTPROC>(
      eglGetProcAddress("eglQueryDisplayAttribEXT"));
  const auto queryDevice = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(
      eglGetProcAddress("eglQueryDeviceStringEXT"));
  EGLAttrib device = 0;
  if (queryDisplay == nullptr || queryDevice == nullptr ||
      !queryDisplay(eglLayer.display, EGL_DEVICE_EXT, &device) || device == 0) {
    return false;
  }
  // A null string from the device query reads as an empty list, and so as hardware.
  return HasExtensionToken(queryDevice(reinterpret_cast<EGLDeviceEXT>(device), EGL_EXTENSIONS),
                           "EGL_MESA_device_software");
}

void EglClose() {
  if (eglLayer.display != EGL_NO_DISPLAY) eglTerminate(eglLayer.display);
  // A fresh state drops the configurations, the window entries and the sample count together, and
  // makes a second EglClose harmless to EGL.
  eglLayer = EglState();
}

std::string EglConfigSummary() {
  std::string lines;
  for (EGLConfig config : eglLayer.configs) {
    // The same two bits EglOpen looks for, so configurations it would not count as drawable are
    // left out.
    if ((Attribute(config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) == 0 ||
        (Attribute(config, EGL_SURFACE_TYPE) & EGL_WINDOW_BIT) == 0) {
      continue;
    }
    lines += "config " + std::to_string(Attribute(config, EGL_CONFIG_ID)) + ": rgb " +
             std::to_string(Attribute(config, EGL_RED_SIZE)) + "/" +
             std::to_string(Attribute(config, EGL_GREEN_SIZE)) + "/" +
             std::to_string(Attribute(config, EGL_BLUE_SIZE)) + " alpha " +
             std::to_string(Attribute(config, EGL_ALPHA_SIZE)) + " depth " +
             std::to_string(Attribute(config, EGL_DEPTH_SIZE)) + " stencil " +
             std::to_string(Attribute(config, EGL_STENCIL_SIZE)) + " samples " +
             std::to_string(Attribute(config, EGL_SAMPLES)) + "\n";
  }
  return lines;
}
