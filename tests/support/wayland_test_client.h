#pragma once

// What the tests' own Wayland clients share: an output's name and mode, a
// line of their report on standard output, a buffer of one colour, and the
// loop that serves the compositor until it closes the client or standard
// input ends.

#include <wayland-client.h>

#include <cstdint>
#include <string>

// An output as the tests' input clients know it: its name (wl_output 4)
// and its current mode.
struct TestOutput {
  wl_output* output = nullptr;
  std::string name;
  int32_t width = 0;
  int32_t height = 0;
};

// Binds the wl_output global `name` (version 4, which tells the name) into
// `output`, which keeps what its events say; it stays where it is.
void BindTestOutput(wl_registry* registry, uint32_t name, TestOutput& output);

// One line on standard output, written at once.
void SayLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// An XRGB8888 buffer of that size filled with 0xRRGGBB; null when memory
// fails.
wl_buffer* OneColourBuffer(wl_shm* shm, int32_t width, int32_t height, uint32_t colour);

// Dispatches the compositor's events until *closed is set or standard
// input ends (0), or the connection fails (1): the exit status.
int ServeUntilInputEnds(wl_display* display, const bool* closed);

// The next line of standard input; false at its end.
bool ReadCommand(std::string* line);

// The input clients' conversation: "ready", then for each line of standard
// input until "quit" or its end, `run(line, &error)` and "ok" or "error:
// <error>". 1 once the compositor has gone (run's error "the compositor
// went"), else 0.
template <typename Run>
int ServeCommands(Run run) {
  SayLine("ready");
  std::string line;
  while (ReadCommand(&line)) {
    if (line.empty()) continue;
    if (line == "quit") break;
    std::string error;
    if (run(line, &error)) {
      SayLine("ok");
    } else {
      SayLine("error: %s", error.c_str());
      if (error == "the compositor went") return 1;
    }
  }
  return 0;
}
