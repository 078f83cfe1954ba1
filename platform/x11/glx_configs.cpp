// GLX configurations and the visual of the layer's windows.

#include "platform/x11/glx_configs.h"

#include <X11/Xutil.h>

#include <vector>

#include "platform/bump/gl_extension_tokens.h"
#include "platform/posix/posix_messages.h"
#include "platform/window_core/multisample_twin.h"
#include "platform/window_core/sample_setting.h"
#include "platform/x11/x11_rasterizer_threads.h"

namespace {

// How well a configuration suits a window that an OpenGL program draws into,
// as a row compared entry by entry, larger first. Unusable ones are null.
struct Suitability {
  // Rate fills exactly this many entries and Better walks them all, so a new criterion needs this
  // count raised along with it.
  static constexpr int kEntries = 9;
  int entries[kEntries] = {};
  bool usable = false;
};

// Reads the attributes one by one through GlxAttribute. An early return leaves the rating unusable
// with its row all zero, and Better ranks that below any usable one.
Suitability Rate(Display* display, GLXFBConfig config, VisualID defaultVisual) {
  Suitability rating;
  const int drawable = GlxAttribute(display, config, GLX_DRAWABLE_TYPE);
  const int render = GlxAttribute(display, config, GLX_RENDER_TYPE);
  const int visual = GlxAttribute(display, config, GLX_VISUAL_ID);
  const int visualType = GlxAttribute(display, config, GLX_X_VISUAL_TYPE);
  // A window can only be created with an X visual, so a configuration without one (ID 0) is out.
  // An attribute that cannot be asked reads as 0 and fails these tests too.
  if ((drawable & GLX_WINDOW_BIT) == 0 || (render & GLX_RGBA_BIT) == 0 || visual == 0 ||
      (visualType != GLX_TRUE_COLOR && visualType != GLX_DIRECT_COLOR)) {
    return rating;
  }
  rating.usable = true;
  const int depth = GlxAttribute(display, config, GLX_DEPTH_SIZE);
  const int red = GlxAttribute(display, config, GLX_RED_SIZE);
  const int green = GlxAttribute(display, config, GLX_GREEN_SIZE);
  const int blue = GlxAttribute(display, config, GLX_BLUE_SIZE);
  int* e = rating.entries;
  // The order of the entries is their priority: a double-buffered configuration with another
  // visual beats a single-buffered one that has the screen's default visual, because entry 0
  // decides before entry 4 is looked at.
  e[0] = GlxAttribute(display, config, GLX_DOUBLEBUFFER) ? 1 : 0;
  e[1] = depth >= 16 ? 1 : 0;
  e[2] = GlxAttribute(display, config, GLX_CONFIG_CAVEAT) == GLX_NONE ? 1 : 0;
  e[3] = red >= 8 && green >= 8 && blue >= 8 ? 1 : 0;
  e[4] = static_cast<VisualID>(visual) == defaultVisual ? 1 : 0;
  // Plain configurations win here; samples are added afterwards by WithSamples, starting from this
  // choice.
  e[5] = GlxAttribute(display, config, GLX_SAMPLE_BUFFERS) == 0 ? 1 : 0;
  e[6] = GlxAttribute(display, config, GLX_ACCUM_RED_SIZE) == 0 ? 1 : 0;
  // The distance from 24 bits, negated so that nearer is larger: 24 gives 0, while 16 and 32 both
  // give -8 and leave the decision to the stencil size.
  e[7] = -(depth > 24 ? depth - 24 : 24 - depth);
  e[8] = -GlxAttribute(display, config, GLX_STENCIL_SIZE);
  return rating;
}

// A strict order: equal ratings answer false, so the scan in X11WindowVisualOf keeps the earlier
// configuration on a tie.
bool Better(const Suitability& a, const Suitability& b) {
  if (a.usable != b.usable) return a.usable;
  for (int i = 0; i < Suitability::kEntries; ++i) {
    if (a.entries[i] != b.entries[i]) return a.entries[i] > b.entries[i];
  }
  return false;
}

// What a program can tell of a configuration besides its samples: twins
// differ in those alone, and so draw alike but for the edges.
constexpr int kTraitAttributes[] = {
    GLX_RENDER_TYPE,      GLX_X_VISUAL_TYPE,
    GLX_CONFIG_CAVEAT,    GLX_BUFFER_SIZE,
    GLX_RED_SIZE,         GLX_GREEN_SIZE,
    GLX_BLUE_SIZE,        GLX_ALPHA_SIZE,
    GLX_DEPTH_SIZE,       GLX_STENCIL_SIZE,
    GLX_ACCUM_RED_SIZE,   GLX_ACCUM_GREEN_SIZE,
    GLX_ACCUM_BLUE_SIZE,  GLX_ACCUM_ALPHA_SIZE,
    GLX_DOUBLEBUFFER,     GLX_STEREO,
    GLX_AUX_BUFFERS,      GLX_LEVEL,
    GLX_TRANSPARENT_TYPE, GLX_FRAMEBUFFER_SRGB_CAPABLE_ARB,
};

// The traits are pushed in the order of kTraitAttributes, so the same position means the same
// attribute in every SampledConfig. One the driver does not know is recorded as 0.
SampledConfig SampledConfigOf(Display* display, GLXFBConfig config) {
  SampledConfig sampled;
  sampled.usable = (GlxAttribute(display, config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) != 0 &&
                   GlxAttribute(display, config, GLX_VISUAL_ID) != 0;
  for (const int attribute : kTraitAttributes) {
    sampled.traits.push_back(GlxAttribute(display, config, attribute));
  }
  sampled.samples = GlxAttribute(display, config, GLX_SAMPLE_BUFFERS) > 0
                        ? GlxAttribute(display, config, GLX_SAMPLES)
                        : 0;
  return sampled;
}

// Whether the screen's renderer draws on the processor, as Mesa's
// GLX_MESA_query_renderer tells before any context exists. A driver that
// cannot say is not Mesa's, and those all draw in hardware.
bool RendererIsSoftware(Display* display) {
  const int screen = DefaultScreen(display);
  // The extension string is checked first because glXGetProcAddressARB may return a non-null
  // pointer even for a function the driver does not support.
  if (!HasExtensionToken(glXQueryExtensionsString(display, screen), "GLX_MESA_query_renderer")) {
    return false;
  }
  const auto query = reinterpret_cast<PFNGLXQUERYRENDERERINTEGERMESAPROC>(
      glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryRendererIntegerMESA")));
  unsigned int accelerated = 1;
  if (query == nullptr || !query(display, screen, 0, GLX_RENDERER_ACCELERATED_MESA, &accelerated)) {
    return false;
  }
  return accelerated == 0;
}

// The configuration for the windows: the best one's multisampled twin with
// the samples to take, or the best one itself.
int WithSamples(Display* display, GLXFBConfig* all, int count, int best) {
  // Fewer than 2 samples means no multisampling, so the attributes of all the configurations need
  // not be read again.
  const int wanted = SamplesToTake(RendererIsSoftware(display), x11Layer.softwareSamples);
  if (wanted < 2) return best;
  std::vector<SampledConfig> configs;
  // Entry i describes all[i], so best and the index that comes back both apply to the GLX list as
  // well.
  for (int i = 0; i < count; ++i) configs.push_back(SampledConfigOf(display, all[i]));
  return MultisampledTwin(configs, best, wanted);
}

}  // namespace

// Asks GLX once and then returns the stored list, even when that one attempt failed. The list
// stays in x11Layer and is shared by all callers, so none of them may free it. A call with a null
// display before that does not use up the attempt.
GLXFBConfig* GlxConfigs(Display* display, int* count) {
  if (!x11Layer.configsAsked && display != nullptr) {
    x11Layer.configsAsked = true;
    // The layer's first GLX request, at which the driver starts its threads.
    X11ChooseRasterizerThreads(display);
    int errorBase = 0;
    int eventBase = 0;
    if (glXQueryExtension(display, &errorBase, &eventBase)) {
      x11Layer.configs = glXGetFBConfigs(display, DefaultScreen(display), &x11Layer.configCount);
      // Keeps the count in step with the null list, so that loops over it do not run.
      if (x11Layer.configs == nullptr) x11Layer.configCount = 0;
    }
  }
  if (count != nullptr) *count = x11Layer.configCount;
  return x11Layer.configs;
}

// A result of 0 can be the attribute's real value or a failed query; callers cannot tell the two
// apart.
int GlxAttribute(Display* display, GLXFBConfig config, int attribute) {
  int value = 0;
  if (glXGetFBConfigAttrib(display, config, attribute, &value) != Success) return 0;
  return value;
}

// Chosen on the first call and kept in x11Layer, so later calls return the same visual and
// colormap. The display must not be null, since its default screen is read without a check.
const X11WindowVisual& X11WindowVisualOf(Display* display) {
  X11WindowVisual& windowVisual = x11Layer.windowVisual;
  if (x11Layer.windowVisualChosen) return windowVisual;
  x11Layer.windowVisualChosen = true;
  const int screen = DefaultScreen(display);
  Visual* defaultVisual = DefaultVisual(display, screen);
  // The default visual is filled in first: Rate compares against its ID, and it remains the answer
  // if GLX yields nothing.
  windowVisual.visual = defaultVisual;
  windowVisual.id = XVisualIDFromVisual(defaultVisual);
  windowVisual.depth = DefaultDepth(display, screen);

  int count = 0;
  GLXFBConfig* all = GlxConfigs(display, &count);
  int best = -1;
  Suitability bestRating;
  for (int i = 0; i < count; ++i) {
    const Suitability rating = Rate(display, all[i], windowVisual.id);
    if (rating.usable && (best < 0 || Better(rating, bestRating))) {
      best = i;
      bestRating = rating;
    }
  }
  if (best >= 0) {
    best = WithSamples(display, all, count, best);
    XVisualInfo* info = glXGetVisualFromFBConfig(display, all[best]);
    if (info != nullptr) {
      windowVisual.visual = info->visual;
      windowVisual.id = info->visualid;
      windowVisual.depth = info->depth;
      // Frees only the description; the Visual it pointed to belongs to the display and stays
      // valid.
      XFree(info);
    }
  } else {
    PrintLayerMessage("the X server offers no GLX configuration for windows");
  }
  // Created last, once the visual is settled: X refuses a window whose colormap was made for a
  // different visual.
  windowVisual.colormap =
      XCreateColormap(display, RootWindow(display, screen), windowVisual.visual, AllocNone);
  return windowVisual;
}
