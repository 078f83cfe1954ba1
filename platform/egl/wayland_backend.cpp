// The Wayland backend's start: the connection, the output of the coin, the
// software rasterizer's threads, EGL, and the two tables for the core.

#include "platform/egl/wayland_backend.h"

#include <sched.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/egl/egl_display.h"
#include "platform/egl/egl_gl_system.h"
#include "platform/rasterizer/rasterizer_threads.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_state.h"
#include "platform/wayland/wayland_window_system.h"
#include "platform/window_core/gl_system.h"
#include "platform/window_core/window_core.h"

namespace {

constexpr char kThreadsSetting[] = "LP_NUM_THREADS";

// The processors the process may run on (a cpuset or taskset may allow
// fewer than the machine has).
int UsableProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed);
  return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}

// Mesa's software rasterizer starts its threads when EGL first meets the
// display, so the count is set before eglInitialize, from the output the
// coin covers (its physical pixels and refresh), unless the user set it.
void ChooseRasterizerThreads(const WaylandOutput& output) {
  if (std::getenv(kThreadsSetting) != nullptr) return;
  const int64_t pixels = static_cast<int64_t>(output.facts.modeWidth) * output.facts.modeHeight;
  const int threads = RasterizerThreadsFor(pixels, RefreshHertz(output.facts), UsableProcessors());
  setenv(kThreadsSetting, std::to_string(threads).c_str(), 0);
}

}  // namespace

bool UseWaylandBackend(const WaylandRunOptions& options, std::string* reason) {
  std::string ignored;
  if (reason == nullptr) reason = &ignored;
  if (!WaylandConnect(options.layer == WaylandLayer::kBackground, reason)) return false;
  WaylandState& layer = waylandLayer;
  std::vector<OutputFacts> facts;
  std::vector<WaylandOutput*> outputs;
  for (auto& output : layer.outputs) {
    if (!output->done) continue;
    facts.push_back(output->facts);
    outputs.push_back(output.get());
  }
  const int chosen = ChooseOutput(facts, options.output);
  if (chosen < 0) {
    *reason = facts.empty() ? std::string("the Wayland compositor has no output")
                            : "no Wayland output is named \"" + options.output +
                                  "\" (there are: " + OutputNames(facts) + ")";
    WaylandDisconnect();
    return false;
  }
  layer.coinOutputName = outputs[static_cast<size_t>(chosen)]->globalName;
  ChooseRasterizerThreads(*outputs[static_cast<size_t>(chosen)]);
  if (!EglOpen(layer.display, reason)) {
    WaylandDisconnect();
    return false;
  }
  UseWindowSystem(WaylandWindowSystem());
  UseGlSystem(EglGlSystem());
  return true;
}
