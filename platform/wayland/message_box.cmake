# The Wayland message box: its layout (plain C++), its picture (cairo and
# pango) and its window (libwayland-client, xdg-shell, the layer shell over
# the saver, xkbcommon), a target of its own that the Wayland backend links.
# Included from platform/CMakeLists.txt.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LUMORA_BOX_DEPS REQUIRED IMPORTED_TARGET
  wayland-client wayland-cursor xkbcommon cairo pangocairo glib-2.0)
pkg_get_variable(LUMORA_WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_program(LUMORA_WAYLAND_SCANNER wayland-scanner REQUIRED)

# The message box's part of xdg-shell, generated into the build tree.
set(box_protocols ${CMAKE_CURRENT_BINARY_DIR}/wayland_box_protocols)
set(xdg_shell_xml ${LUMORA_WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml)
add_custom_command(
  OUTPUT ${box_protocols}/xdg-shell-client-protocol.h ${box_protocols}/xdg-shell-protocol.c
  COMMAND ${CMAKE_COMMAND} -E make_directory ${box_protocols}
  COMMAND ${LUMORA_WAYLAND_SCANNER} client-header ${xdg_shell_xml}
    ${box_protocols}/xdg-shell-client-protocol.h
  COMMAND ${LUMORA_WAYLAND_SCANNER} private-code ${xdg_shell_xml}
    ${box_protocols}/xdg-shell-protocol.c
  DEPENDS ${xdg_shell_xml}
  VERBATIM)
add_library(lumora_wayland_box_protocols STATIC ${box_protocols}/xdg-shell-protocol.c
  ${box_protocols}/xdg-shell-client-protocol.h)
target_include_directories(lumora_wayland_box_protocols PUBLIC ${box_protocols})
target_link_libraries(lumora_wayland_box_protocols PUBLIC PkgConfig::LUMORA_BOX_DEPS)

# Where the box's parts go, and its picture: what tests draw offscreen.
add_library(lumora_platform_wayland_box_drawing STATIC
  ${CMAKE_CURRENT_LIST_DIR}/message_box_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box_painting.cpp)
target_link_libraries(lumora_platform_wayland_box_drawing PUBLIC lumora_headers
  PkgConfig::LUMORA_BOX_DEPS)

# The box's window; WaylandMessageBox (closed by the window core's end
# requests) comes with the core.
add_library(lumora_platform_wayland_box STATIC
  ${CMAKE_CURRENT_LIST_DIR}/wayland_message_box.cpp)
target_link_libraries(lumora_platform_wayland_box PUBLIC lumora_platform_wayland_box_drawing
  lumora_wayland_box_protocols lumora_platform_posix)
