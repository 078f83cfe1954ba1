#pragma once

// The host's directory separator, for the data paths the system builds.
#if defined(_WIN32)
#define LUMORA_PATH_SEPARATOR "\\"
#else
#define LUMORA_PATH_SEPARATOR "/"
#endif

constexpr char kPathSeparator = LUMORA_PATH_SEPARATOR[0];
