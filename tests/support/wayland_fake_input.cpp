// The tests' keyboard and pointer on a compositor that offers
// org_kde_kwin_fake_input (KWin, which offers it to every client where its
// permission checks are off), for compositors that have no virtual pointer
// or keyboard of wlroots' kind. It reads one command a line from standard
// input, as the virtual pointer does (wayland_virtual_pointer.cpp), and
// answers "ok" once the compositor has handled it (a round trip after the
// request), or "error: ..." on a line of its own:
//
//   move DX DY        relative motion by DX, DY logical pixels
//   to NAME X Y       the pointer to pixel X, Y of output NAME's mode
//   click [BUTTON]    press and release (a Linux button code, 272 = left)
//   press BUTTON / release BUTTON
//   key CODE          a key pressed and released (a Linux key code)
//   quit
//
// It prints "ready" once the compositor has taken its authentication. The
// pointer's absolute position is in the compositor's logical space: a
// pixel of an output's mode is placed there by xdg-output's logical
// position and size of that output.

#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fake-input-client-protocol.h"
#include "tests/support/wayland_test_client.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace {

constexpr uint32_t kLeftButton = 272;  // BTN_LEFT
// The version that brings keyboard_key.
constexpr uint32_t kFakeInputVersion = 4;

// The output, with where xdg-output lays it in the logical space.
struct Output : TestOutput {
  zxdg_output_v1* xdgOutput = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  int32_t logicalWidth = 0;
  int32_t logicalHeight = 0;
};

struct Client {
  wl_display* display = nullptr;
  org_kde_kwin_fake_input* input = nullptr;
  uint32_t inputVersion = 0;
  zxdg_output_manager_v1* outputManager = nullptr;
  std::vector<Output*> outputs;
};

void LogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  static_cast<Output*>(data)->x = x;
  static_cast<Output*>(data)->y = y;
}

void LogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
  static_cast<Output*>(data)->logicalWidth = width;
  static_cast<Output*>(data)->logicalHeight = height;
}

void XdgDone(void*, zxdg_output_v1*) {}
void XdgName(void*, zxdg_output_v1*, const char*) {}
void XdgDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener kXdgOutputListener = {LogicalPosition, LogicalSize, XdgDone, XdgName,
                                                    XdgDescription};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
  auto* client = static_cast<Client*>(data);
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
    client->inputVersion = version < kFakeInputVersion ? version : kFakeInputVersion;
    client->input = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, client->inputVersion));
  } else if (strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
    client->outputManager = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, 2));
  } else if (strcmp(interface, wl_output_interface.name) == 0 && version >= 4) {
    // Version 4 tells the output's name.
    auto* output = new Output;
    BindTestOutput(registry, name, *output);
    client->outputs.push_back(output);
  }
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

Output* OutputNamed(Client& client, const std::string& name) {
  for (Output* output : client.outputs) {
    if (output->name == name) return output;
  }
  return nullptr;
}

void Button(Client& client, uint32_t button, bool press) {
  org_kde_kwin_fake_input_button(
      client.input, button,
      press ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
}

// Carries out one command; false with *error set when it cannot.
bool Run(Client& client, const std::string& line, std::string* error) {
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  if (verb == "move") {
    double dx = 0, dy = 0;
    if (!(words >> dx >> dy)) return *error = "move DX DY", false;
    org_kde_kwin_fake_input_pointer_motion(client.input, wl_fixed_from_double(dx),
                                           wl_fixed_from_double(dy));
  } else if (verb == "to") {
    std::string name;
    double x = 0, y = 0;
    if (!(words >> name >> x >> y)) return *error = "to NAME X Y", false;
    const Output* output = OutputNamed(client, name);
    if (output == nullptr) return *error = "no output " + name, false;
    if (output->width <= 0 || output->logicalWidth <= 0)
      return *error = name + " has no mode or no logical size", false;
    if (client.inputVersion < ORG_KDE_KWIN_FAKE_INPUT_POINTER_MOTION_ABSOLUTE_SINCE_VERSION)
      return *error = "no absolute motion before version 3", false;
    org_kde_kwin_fake_input_pointer_motion_absolute(
        client.input, wl_fixed_from_double(output->x + x * output->logicalWidth / output->width),
        wl_fixed_from_double(output->y + y * output->logicalHeight / output->height));
  } else if (verb == "click" || verb == "press" || verb == "release") {
    uint32_t button = kLeftButton;
    if (!(words >> button) && verb != "click") return *error = verb + " BUTTON", false;
    if (verb != "release") Button(client, button, true);
    if (verb != "press") Button(client, button, false);
  } else if (verb == "key") {
    uint32_t key = 0;
    if (!(words >> key)) return *error = "key CODE", false;
    if (client.inputVersion < ORG_KDE_KWIN_FAKE_INPUT_KEYBOARD_KEY_SINCE_VERSION)
      return *error = "no keys before version 4", false;
    org_kde_kwin_fake_input_keyboard_key(client.input, key, WL_KEYBOARD_KEY_STATE_PRESSED);
    org_kde_kwin_fake_input_keyboard_key(client.input, key, WL_KEYBOARD_KEY_STATE_RELEASED);
  } else {
    return *error = "unknown command: " + line, false;
  }
  if (wl_display_roundtrip(client.display) < 0) return *error = "the compositor went", false;
  return true;
}

}  // namespace

int main() {
  Client client;
  client.display = wl_display_connect(nullptr);
  if (client.display == nullptr) {
    fprintf(stderr, "wayland_fake_input: cannot connect to the compositor\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(client.display);
  wl_registry_add_listener(registry, &kRegistryListener, &client);
  if (wl_display_roundtrip(client.display) < 0) {
    fprintf(stderr, "wayland_fake_input: the compositor went\n");
    return 1;
  }
  if (client.input == nullptr) {
    fprintf(stderr, "wayland_fake_input: no org_kde_kwin_fake_input\n");
    return 1;
  }
  for (Output* output : client.outputs) {
    if (client.outputManager == nullptr) break;
    output->xdgOutput = zxdg_output_manager_v1_get_xdg_output(client.outputManager, output->output);
    zxdg_output_v1_add_listener(output->xdgOutput, &kXdgOutputListener, output);
  }
  // Every request before it is ignored.
  org_kde_kwin_fake_input_authenticate(client.input, "Lumora tests", "input for the tests");
  // What each output says of itself, and the authentication taken.
  if (wl_display_roundtrip(client.display) < 0 || wl_display_roundtrip(client.display) < 0) {
    fprintf(stderr, "wayland_fake_input: the compositor went\n");
    return 1;
  }
  const int served = ServeCommands(
      [&](const std::string& line, std::string* error) { return Run(client, line, error); });
  if (served != 0) return served;
  for (Output* output : client.outputs) {
    if (output->xdgOutput != nullptr) zxdg_output_v1_destroy(output->xdgOutput);
    wl_output_destroy(output->output);
    delete output;
  }
  if (client.outputManager != nullptr) zxdg_output_manager_v1_destroy(client.outputManager);
  org_kde_kwin_fake_input_destroy(client.input);
  wl_registry_destroy(registry);
  wl_display_roundtrip(client.display);
  wl_display_disconnect(client.display);
  return 0;
}
