// The tests' pointer on a Wayland compositor that offers
// zwlr_virtual_pointer_manager_v1: one device of the seat for relative
// motion and buttons, and one mapped to each output for absolute motion
// there. It reads one command a line from standard input and answers "ok"
// once the compositor has handled it (a round trip after the request), or
// "error: ..." on a line of its own:
//
//   move DX DY        relative motion by DX, DY logical pixels
//   to NAME X Y       the pointer to X, Y of output NAME
//   click [BUTTON]    press and release (a Linux button code, 272 = left)
//   press BUTTON / release BUTTON
//   quit
//
// It prints "ready" once its devices exist. With --globals it prints the
// compositor's globals ("interface version" a line) and ends.
//
// The virtual-pointer example program of the wlroots examples was seen to
// crash sway 1.7. Tried again on headless sway 1.7 (wlroots 0.15), with
// that program and with variants of this client: relative and absolute
// motion (with zero and nonzero extents), buttons, axis events, each with
// and without a frame after it, a null seat, a device mapped to an output or
// not, the manager at version 1 and 2, a window under the pointer or none,
// no output enabled: sway stayed up every time, so no single request is the
// cause. This client keeps to what the protocol asks all the same: a frame
// after every event, extents that are the output's size (never zero), the
// seat bound and named, create_virtual_pointer_with_output only where the
// manager is at version 2 (a version-1 manager answers it with a protocol
// error). Its devices live as long as it does and are made before the
// program under test starts, so that the seat has a pointer from the start:
// a client asks for the seat's pointer only once told there is one, and the
// events of a device made just for them may come before that.

#include <stdio.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/wayland_test_client.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

constexpr uint32_t kLeftButton = 272;  // BTN_LEFT

struct Output : TestOutput {
  zwlr_virtual_pointer_v1* pointer = nullptr;
};

struct Client {
  wl_display* display = nullptr;
  wl_seat* seat = nullptr;
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
  uint32_t managerVersion = 0;
  zwlr_virtual_pointer_v1* pointer = nullptr;
  std::vector<Output*> outputs;
  bool listGlobals = false;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
  auto* client = static_cast<Client*>(data);
  if (client->listGlobals) {
    printf("%s %u\n", interface, version);
    return;
  }
  if (strcmp(interface, wl_seat_interface.name) == 0 && client->seat == nullptr) {
    client->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    client->managerVersion = version < 2 ? version : 2;
    client->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(wl_registry_bind(
        registry, name, &zwlr_virtual_pointer_manager_v1_interface, client->managerVersion));
  } else if (strcmp(interface, wl_output_interface.name) == 0 && version >= 4) {
    // Version 4 tells the output's name.
    auto* output = new Output;
    BindTestOutput(registry, name, *output);
    client->outputs.push_back(output);
  }
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

uint32_t NowMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

Output* OutputNamed(Client& client, const std::string& name) {
  for (Output* output : client.outputs) {
    if (output->name == name) return output;
  }
  return nullptr;
}

// Carries out one command; false with *error set when it cannot.
bool Run(Client& client, const std::string& line, std::string* error) {
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  const uint32_t time = NowMilliseconds();
  if (verb == "move") {
    double dx = 0, dy = 0;
    if (!(words >> dx >> dy)) return *error = "move DX DY", false;
    zwlr_virtual_pointer_v1_motion(client.pointer, time, wl_fixed_from_double(dx),
                                   wl_fixed_from_double(dy));
    zwlr_virtual_pointer_v1_frame(client.pointer);
  } else if (verb == "to") {
    std::string name;
    uint32_t x = 0, y = 0;
    if (!(words >> name >> x >> y)) return *error = "to NAME X Y", false;
    Output* output = OutputNamed(client, name);
    if (output == nullptr) return *error = "no output " + name, false;
    if (output->pointer == nullptr) return *error = "no pointer mapped to " + name, false;
    if (output->width <= 0 || output->height <= 0) return *error = name + " has no mode", false;
    zwlr_virtual_pointer_v1_motion_absolute(output->pointer, time, x, y,
                                            static_cast<uint32_t>(output->width),
                                            static_cast<uint32_t>(output->height));
    zwlr_virtual_pointer_v1_frame(output->pointer);
  } else if (verb == "click" || verb == "press" || verb == "release") {
    uint32_t button = kLeftButton;
    if (!(words >> button) && verb != "click") return *error = verb + " BUTTON", false;
    if (verb != "release") {
      zwlr_virtual_pointer_v1_button(client.pointer, time, button, WL_POINTER_BUTTON_STATE_PRESSED);
      zwlr_virtual_pointer_v1_frame(client.pointer);
    }
    if (verb != "press") {
      zwlr_virtual_pointer_v1_button(client.pointer, time, button,
                                     WL_POINTER_BUTTON_STATE_RELEASED);
      zwlr_virtual_pointer_v1_frame(client.pointer);
    }
  } else {
    return *error = "unknown command: " + line, false;
  }
  if (wl_display_roundtrip(client.display) < 0) return *error = "the compositor went", false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Client client;
  client.listGlobals = argc > 1 && strcmp(argv[1], "--globals") == 0;
  client.display = wl_display_connect(nullptr);
  if (client.display == nullptr) {
    fprintf(stderr, "wayland_virtual_pointer: cannot connect to the compositor\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(client.display);
  wl_registry_add_listener(registry, &kRegistryListener, &client);
  // The globals, then what each output says of itself.
  if (wl_display_roundtrip(client.display) < 0 || wl_display_roundtrip(client.display) < 0) {
    fprintf(stderr, "wayland_virtual_pointer: the compositor went\n");
    return 1;
  }
  if (client.listGlobals) return 0;
  if (client.manager == nullptr || client.seat == nullptr) {
    fprintf(stderr, "wayland_virtual_pointer: no zwlr_virtual_pointer_manager_v1 or no seat\n");
    return 1;
  }
  client.pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(client.manager, client.seat);
  if (client.managerVersion >= 2) {
    for (Output* output : client.outputs) {
      output->pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer_with_output(
          client.manager, client.seat, output->output);
    }
  }
  if (wl_display_roundtrip(client.display) < 0) {
    fprintf(stderr, "wayland_virtual_pointer: the compositor went\n");
    return 1;
  }
  const int served = ServeCommands(
      [&](const std::string& line, std::string* error) { return Run(client, line, error); });
  if (served != 0) return served;
  for (Output* output : client.outputs) {
    if (output->pointer != nullptr) zwlr_virtual_pointer_v1_destroy(output->pointer);
    wl_output_destroy(output->output);
    delete output;
  }
  zwlr_virtual_pointer_v1_destroy(client.pointer);
  zwlr_virtual_pointer_manager_v1_destroy(client.manager);
  wl_seat_destroy(client.seat);
  wl_registry_destroy(registry);
  wl_display_roundtrip(client.display);
  wl_display_disconnect(client.display);
  return 0;
}
