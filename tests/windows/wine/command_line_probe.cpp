// The saver's entry with a WinMain that writes the command-line text it is
// handed, byte for byte, to the file LUMORA_PROBE_OUTPUT names, and exits 0.
// Shows what the saver's WinMain receives for any command line.

#include <windows.h>

#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
  char path[1024];
  const DWORD length = GetEnvironmentVariableA("LUMORA_PROBE_OUTPUT", path, sizeof path);
  if (length == 0 || length >= sizeof path) return 2;
  const HANDLE file =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  const DWORD size = static_cast<DWORD>(std::strlen(lpCmdLine));
  DWORD written = 0;
  const bool ok = WriteFile(file, lpCmdLine, size, &written, nullptr) && written == size;
  CloseHandle(file);
  return ok ? 0 : 4;
}
