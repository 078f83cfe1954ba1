// A panel of the tests' own on a compositor with the layer shell: a strip of
// one colour along the top edge of one output, on the top layer, which
// reserves its height (an exclusive zone) as a desktop's bar does, so that
// windows tile below it. It writes to standard output, one line each:
//
//   configured WIDTH HEIGHT     the first buffer is attached and committed
//   closed                      the compositor closed the panel
//
// Usage: wayland_test_panel OUTPUT RRGGBB HEIGHT
//        wayland_test_panel OUTPUT RRGGBB full-overlay
// The second form is a curtain instead: the whole output, opaque, on the
// overlay layer, taking no keyboard and reserving nothing, as an opaque
// layer surface over everything else.
// It ends on end of file on standard input or when the compositor closes it.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/wayland_test_client.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace {

struct Output {
  wl_output* output = nullptr;
  std::string name;
};

struct Panel {
  wl_display* display = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  zwlr_layer_shell_v1* layerShell = nullptr;
  std::vector<Output*> outputs;
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  wl_buffer* buffer = nullptr;
  uint32_t colour = 0;
  int32_t height = 0;
  bool closed = false;
};

void LayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                    uint32_t height) {
  auto* panel = static_cast<Panel*>(data);
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  if (panel->buffer != nullptr) {
    wl_surface_commit(panel->surface);
    return;
  }
  panel->buffer = OneColourBuffer(panel->shm, static_cast<int32_t>(width),
                                  static_cast<int32_t>(height), panel->colour);
  if (panel->buffer == nullptr) {
    fprintf(stderr, "wayland_test_panel: no buffer\n");
    exit(1);
  }
  wl_surface_attach(panel->surface, panel->buffer, 0, 0);
  wl_surface_damage(panel->surface, 0, 0, static_cast<int32_t>(width),
                    static_cast<int32_t>(height));
  wl_surface_commit(panel->surface);
  SayLine("configured %u %u", width, height);
}

void LayerClosed(void* data, zwlr_layer_surface_v1*) {
  static_cast<Panel*>(data)->closed = true;
  SayLine("closed");
}

const zwlr_layer_surface_v1_listener kLayerListener = {LayerConfigure, LayerClosed};

void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                    const char*, int32_t) {}
void OutputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void OutputDone(void*, wl_output*) {}
void OutputScale(void*, wl_output*, int32_t) {}
void OutputName(void* data, wl_output*, const char* name) {
  static_cast<Output*>(data)->name = name;
}
void OutputDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {OutputGeometry, OutputMode, OutputDone,
                                            OutputScale,    OutputName, OutputDescription};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
  auto* panel = static_cast<Panel*>(data);
  if (strcmp(interface, wl_compositor_interface.name) == 0) {
    panel->compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
  } else if (strcmp(interface, wl_shm_interface.name) == 0) {
    panel->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
    panel->layerShell = static_cast<zwlr_layer_shell_v1*>(
        wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
  } else if (strcmp(interface, wl_output_interface.name) == 0 && version >= 4) {
    // Version 4 tells the output's name.
    auto* output = new Output;
    output->output =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 4));
    wl_output_add_listener(output->output, &kOutputListener, output);
    panel->outputs.push_back(output);
  }
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

wl_output* OutputNamed(const Panel& panel, const char* name) {
  for (const Output* output : panel.outputs) {
    if (output->name == name) return output->output;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: wayland_test_panel OUTPUT RRGGBB HEIGHT|full-overlay\n");
    return 2;
  }
  Panel panel;
  panel.colour = static_cast<uint32_t>(strtoul(argv[2], nullptr, 16)) & 0xffffff;
  const bool curtain = strcmp(argv[3], "full-overlay") == 0;
  panel.height = curtain ? 0 : static_cast<int32_t>(strtol(argv[3], nullptr, 10));
  panel.display = wl_display_connect(nullptr);
  if (panel.display == nullptr) {
    fprintf(stderr, "wayland_test_panel: cannot connect to the compositor\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(panel.display);
  wl_registry_add_listener(registry, &kRegistryListener, &panel);
  // The globals, then the outputs' names.
  wl_display_roundtrip(panel.display);
  wl_display_roundtrip(panel.display);
  if (panel.compositor == nullptr || panel.shm == nullptr || panel.layerShell == nullptr) {
    fprintf(stderr, "wayland_test_panel: no wl_compositor, wl_shm or zwlr_layer_shell_v1\n");
    return 1;
  }
  wl_output* output = OutputNamed(panel, argv[1]);
  if (output == nullptr) {
    fprintf(stderr, "wayland_test_panel: no output %s\n", argv[1]);
    return 1;
  }
  panel.surface = wl_compositor_create_surface(panel.compositor);
  panel.layer = zwlr_layer_shell_v1_get_layer_surface(
      panel.layerShell, panel.surface, output,
      curtain ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_TOP,
      "lumora-test-panel");
  zwlr_layer_surface_v1_add_listener(panel.layer, &kLayerListener, &panel);
  if (curtain) {
    zwlr_layer_surface_v1_set_anchor(
        panel.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                         ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(panel.layer, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(panel.layer, -1);
    // Opaque all over, so that a compositor may leave unpainted what lies
    // under it.
    wl_region* opaque = wl_compositor_create_region(panel.compositor);
    wl_region_add(opaque, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_set_opaque_region(panel.surface, opaque);
    wl_region_destroy(opaque);
    wl_surface_commit(panel.surface);
    return ServeUntilInputEnds(panel.display, &panel.closed);
  }
  zwlr_layer_surface_v1_set_anchor(panel.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                    ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  // The output's width, the panel's height, and that height kept free of
  // windows and of other layer surfaces that respect it.
  zwlr_layer_surface_v1_set_size(panel.layer, 0, static_cast<uint32_t>(panel.height));
  zwlr_layer_surface_v1_set_exclusive_zone(panel.layer, panel.height);
  wl_surface_commit(panel.surface);

  return ServeUntilInputEnds(panel.display, &panel.closed);
}
