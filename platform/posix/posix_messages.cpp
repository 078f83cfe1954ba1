// The layer's messages on standard error.

#include "platform/posix/posix_messages.h"

#include <cstdarg>

void PrintLayerMessage(const char* format, ...) {
  // Held as one, so that nothing else on the stream lands inside a message.
  flockfile(stderr);
  std::fputs(kMessagePrefix, stderr);
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fputc('\n', stderr);
  funlockfile(stderr);
}
