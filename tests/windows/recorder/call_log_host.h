#pragma once

// The few host services the recording needs, for Windows and for POSIX.

#include <string>

namespace call_log_host {

// The variable's value, empty when it is not set.
std::string EnvironmentValue(const char* name);
// Creates or empties the file the log goes to; false when it cannot.
bool OpenOutput(const std::string& path);
void WriteOutput(const std::string& text);
// Returns one display refresh (1/60 s) after the previous call returned, at
// once if that time has passed: buffers are swapped in step with a display.
void WaitForRefresh();

}  // namespace call_log_host
