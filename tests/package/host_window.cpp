// A stand-in for a screensaver daemon's window: an ordinary top-level window
// of the given place and size, shown, white, with no input selected on it.
// It prints its id in hexadecimal, as the daemons hand it over, and stays
// until its standard input closes; then it destroys the window and exits.
// Usage: package_host_window X Y WIDTH HEIGHT

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  const int x = std::atoi(argv[1]);
  const int y = std::atoi(argv[2]);
  const unsigned width = static_cast<unsigned>(std::atoi(argv[3]));
  const unsigned height = static_cast<unsigned>(std::atoi(argv[4]));
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "package_host_window: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const unsigned long white = WhitePixel(display, screen);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, width,
                                            height, 0, white, white);
  XStoreName(display, window, "package host window");
  XMapWindow(display, window);
  // Without a window manager the server maps it at once: shown once synced.
  XSync(display, False);
  std::printf("0x%lx\n", window);
  std::fflush(stdout);

  char ignored[64];
  while (read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
  }
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return 0;
}
