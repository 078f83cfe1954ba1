// The tests' driver of the Wayland message box.
//   message_box_client show TEXT CAPTION [over-saver]
//     connects to $WAYLAND_DISPLAY, prints the box's layout (one line,
//     "layout W H text X Y W H button X Y W H"), shows the box and, once it
//     is gone, prints "dismissed" or, when an end signal closed it, "ended".
//     With over-saver, a black overlay surface holding the keyboard stands
//     for the full-screen saver under the box, where the compositor has the
//     layer shell.
//   message_box_client render TEXT CAPTION SCALE FILE [over-saver]
//     draws the same box offscreen into a PNG file.
// The text takes "\n" escapes as line breaks.

#include <cairo.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/posix/posix_end_signals.h"
#include "platform/wayland/message_box_painting.h"
#include "platform/wayland/wayland_message_box.h"
#include "platform/window_core/window_core.h"
#include "tests/platform/wayland/saver_stand_in.h"

namespace {

std::string Unescaped(const char* text) {
  std::string result;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '\\' && p[1] == 'n') {
      result += '\n';
      ++p;
    } else {
      result += *p;
    }
  }
  return result;
}

void PrintRectangle(const char* name, const MessageBoxRectangle& r) {
  std::printf(" %s %d %d %d %d", name, r.x, r.y, r.width, r.height);
}

int Usage() {
  std::fprintf(stderr,
               "usage: message_box_client show TEXT CAPTION [over-saver]\n"
               "       message_box_client render TEXT CAPTION SCALE FILE [over-saver]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string command = argv[1];
  const std::string text = Unescaped(argv[2]);
  const char* caption = argv[3];
  const bool overSaver = std::strcmp(argv[argc - 1], "over-saver") == 0;
  const MessageBoxText content = MakeMessageBoxText(text.c_str(), caption);

  if (command == "render" && argc >= 6) {
    const MessageBoxLayout layout = MeasureMessageBox(content, overSaver, 4096, 4096);
    cairo_surface_t* image = RenderMessageBox(layout, content, std::atoi(argv[4]));
    const bool written = cairo_surface_write_to_png(image, argv[5]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(image);
    return written ? 0 : 1;
  }
  if (command != "show") return Usage();

  if (!InstallEndSignals()) return 1;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "message_box_client: no Wayland display\n");
    return 1;
  }
  // Without the layer shell (weston, GNOME) the saver is a full-screen
  // window, and the box shows as a window of its own over it.
  const bool standIn = overSaver && ShowSaverStandIn(display);
  if (overSaver && !standIn)
    std::fprintf(stderr, "message_box_client: no layer shell, no saver stand-in\n");
  // Only a layer surface draws a title bar of its own.
  const MessageBoxLayout layout = MeasureMessageBox(content, standIn, 4096, 4096);
  std::printf("layout %d %d", layout.width, layout.height);
  PrintRectangle("text", layout.text);
  PrintRectangle("button", layout.button);
  std::printf("\n");
  std::fflush(stdout);
  WaylandMessageBox(display, text.c_str(), caption, overSaver);
  // The end request stays with the window core, as it does for the saver.
  std::printf("%s\n", EndRequested() ? "ended" : "dismissed");
  RemoveSaverStandIn();
  wl_display_disconnect(display);
  return 0;
}
