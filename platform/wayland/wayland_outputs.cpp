// Outputs: wl_output's facts (and xdg-output's, before wl_output 4 names
// outputs), taken as a whole at each done.

#include "platform/wayland/wayland_outputs.h"

#include <algorithm>

#include "platform/wayland/wayland_cover.h"
#include "platform/wayland/wayland_state.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace {

// The newest version of wl_output the backend is written for (4 brings the
// name).
constexpr uint32_t kOutputVersion = 4;

WaylandOutput* OutputOf(void* data) {
  return static_cast<WaylandOutput*>(data);
}

void OutputGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                    const char*, const char*, int32_t transform) {
  WaylandOutput& output = *OutputOf(data);
  // 90 and 270, and both flipped: the odd transforms.
  output.pending.quarterTurned = (transform & 1) != 0;
  // The logical position from xdg-output, where there is one, wins.
  if (output.xdgOutput != nullptr) return;
  output.pending.x = x;
  output.pending.y = y;
}

void OutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height,
                int32_t refresh) {
  static_assert(kOutputModeCurrent == WL_OUTPUT_MODE_CURRENT, "wl_output.mode's flags");
  NoteOutputMode(OutputOf(data)->pending, flags, width, height, refresh);
}

// The facts sent since the last done take effect together: a new mode and
// a new scale are one change, never two.
void OutputDone(void* data, wl_output*) {
  WaylandOutput& output = *OutputOf(data);
  output.facts = output.pending;
  output.done = true;
}

void OutputScale(void* data, wl_output*, int32_t factor) {
  OutputOf(data)->pending.scale = UsableScale(factor);
}

void OutputName(void* data, wl_output*, const char* name) {
  OutputOf(data)->pending.name = name;
}

void OutputDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {
    .geometry = OutputGeometry,
    .mode = OutputMode,
    .done = OutputDone,
    .scale = OutputScale,
    .name = OutputName,
    .description = OutputDescription,
};

// Before wl_output 4, the output's name comes from xdg-output; so does the
// logical position, which is the one to use where it differs from the
// geometry's (scaled outputs). From version 3 on its facts end with
// wl_output's done; before, with its own.
void XdgLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  OutputOf(data)->pending.x = x;
  OutputOf(data)->pending.y = y;
}
// The logical size tells a fractional scale, which wl_output.scale rounds
// up to a whole number.
void XdgLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
  OutputOf(data)->pending.logicalWidth = width;
  OutputOf(data)->pending.logicalHeight = height;
}
void XdgDone(void* data, zxdg_output_v1* xdgOutput) {
  WaylandOutput& output = *OutputOf(data);
  if (WaylandVersionOf(xdgOutput) >= 3 || !output.done) return;
  output.facts.x = output.pending.x;
  output.facts.y = output.pending.y;
  output.facts.name = output.pending.name;
  output.facts.logicalWidth = output.pending.logicalWidth;
  output.facts.logicalHeight = output.pending.logicalHeight;
}
void XdgName(void* data, zxdg_output_v1*, const char* name) {
  if (OutputOf(data)->pending.name.empty()) OutputOf(data)->pending.name = name;
}
void XdgDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener kXdgOutputListener = {
    .logical_position = XdgLogicalPosition,
    .logical_size = XdgLogicalSize,
    .done = XdgDone,
    .name = XdgName,
    .description = XdgDescription,
};

void WatchXdgOutput(WaylandOutput& output) {
  if (waylandLayer.outputManager == nullptr || output.xdgOutput != nullptr) return;
  output.xdgOutput =
      zxdg_output_manager_v1_get_xdg_output(waylandLayer.outputManager, output.output);
  zxdg_output_v1_add_listener(output.xdgOutput, &kXdgOutputListener, &output);
}

void ReleaseOutputProxies(WaylandOutput& output) {
  if (output.xdgOutput != nullptr) zxdg_output_v1_destroy(output.xdgOutput);
  output.xdgOutput = nullptr;
  if (output.output == nullptr) return;
  if (WaylandVersionOf(output.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(output.output);
  } else {
    wl_output_destroy(output.output);
  }
  output.output = nullptr;
}

}  // namespace

void WaylandAddOutput(wl_registry* registry, uint32_t name, uint32_t version) {
  auto output = std::make_unique<WaylandOutput>();
  output->globalName = name;
  output->output = static_cast<wl_output*>(
      wl_registry_bind(registry, name, &wl_output_interface, std::min(version, kOutputVersion)));
  wl_output_add_listener(output->output, &kOutputListener, output.get());
  WatchXdgOutput(*output);
  waylandLayer.outputs.push_back(std::move(output));
}

void WaylandRemoveOutput(uint32_t name) {
  auto& outputs = waylandLayer.outputs;
  const auto found = std::find_if(outputs.begin(), outputs.end(), [name](const auto& output) {
    return output->globalName == name;
  });
  if (found == outputs.end()) return;
  WaylandDestroyCover(**found);
  ReleaseOutputProxies(**found);
  outputs.erase(found);
}

void WaylandWatchXdgOutputs() {
  for (const auto& output : waylandLayer.outputs) WatchXdgOutput(*output);
}
