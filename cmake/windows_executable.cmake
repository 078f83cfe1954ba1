# lumora.scr, the Windows screensaver: a 32-bit GUI executable that carries
# the C and C++ runtimes, libpng and zlib inside and imports only system DLLs.
# Included from host/CMakeLists.txt when building for Windows.

# The subsystem libraries leave OpenGL and the Win32 libraries to the program.
# As an interface dependency of the host library they land after every static
# subsystem library on the link line, where the linker still needs them.
add_library(lumora_windows_system INTERFACE)
target_link_libraries(lumora_windows_system INTERFACE opengl32 glu32 gdi32 user32 kernel32)
target_link_libraries(lumora_host INTERFACE lumora_windows_system)

# WIN32 makes it a GUI program (-mwindows): no console window opens. Its
# main() (platform/win32) hands WinMain the command line after the program
# name, skipped by the very function the POSIX entry uses.
add_executable(lumora_scr WIN32
  ${PROJECT_SOURCE_DIR}/host/saver_main.cpp
  ${PROJECT_SOURCE_DIR}/platform/win32/win32_entry.cpp)
set_target_properties(lumora_scr PROPERTIES
  OUTPUT_NAME lumora
  SUFFIX .scr
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
# The application manifest (platform/win32/lumora.manifest.in), linked in as
# a resource: per-monitor DPI awareness, the Windows versions it supports and
# Common Controls 6. Windows reads it as the process starts; the system code
# knows nothing of it.
enable_language(RC)
set(LUMORA_MANIFEST_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
set(LUMORA_MANIFEST_FILE ${PROJECT_BINARY_DIR}/lumora.manifest)
configure_file(${PROJECT_SOURCE_DIR}/platform/win32/lumora.manifest.in ${LUMORA_MANIFEST_FILE}
  @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/platform/win32/lumora_manifest.rc.in
  ${PROJECT_BINARY_DIR}/lumora_manifest.rc @ONLY)
target_sources(lumora_scr PRIVATE ${PROJECT_BINARY_DIR}/lumora_manifest.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/lumora_manifest.rc PROPERTIES
  OBJECT_DEPENDS ${LUMORA_MANIFEST_FILE})
# The layer's objects (GL_ATI_envmap_bumpmap where the driver lacks it, its
# look-up of the driver, the WGL wrappers) are linked as objects, ahead of
# every library, so that their definitions bind the system's calls.
target_link_libraries(lumora_scr PRIVATE lumora_host lumora_platform_bump
  lumora_platform_driver_lookup lumora_platform_wgl lumora_platform_command_line)
target_link_options(lumora_scr PRIVATE -static -static-libgcc -static-libstdc++)
