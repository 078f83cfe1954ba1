#pragma once

// What the layer itself tells the user goes to standard error as one message
// starting with "lumora: ", so that it can be told apart in the logs of the
// daemons that start the saver. The name is fixed rather than the file's, so
// that the prefix is the same under any name the executable is run by.

#include <cstdio>

constexpr char kMessagePrefix[] = "lumora: ";

// printf-style: the prefix, the formatted text and a newline on standard error.
void PrintLayerMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
