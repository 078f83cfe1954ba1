# The Wayland message box: its layout (plain C++), its picture (cairo and
# pango) and its window (libwayland-client, xdg-shell, the layer shell over
# the saver, xkbcommon, wayland-cursor), a target of its own that the Wayland
# window system links. Included from this folder's CMakeLists.txt, after the
# protocol library.
pkg_check_modules(LUMORA_BOX_DRAWING REQUIRED IMPORTED_TARGET cairo pangocairo glib-2.0)

# Where the box's parts go, and its picture: what tests draw offscreen.
add_library(lumora_platform_wayland_box_drawing STATIC
  ${CMAKE_CURRENT_LIST_DIR}/message_box_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box_painting.cpp)
target_link_libraries(lumora_platform_wayland_box_drawing PUBLIC lumora_platform_window_core
  PkgConfig::LUMORA_BOX_DRAWING)

# The box's window; the window core keeps the end requests that close it.
add_library(lumora_platform_wayland_box STATIC
  ${CMAKE_CURRENT_LIST_DIR}/wayland_message_box.cpp)
target_link_libraries(lumora_platform_wayland_box PUBLIC lumora_platform_wayland_box_drawing
  lumora_wayland_protocols lumora_platform_window_core lumora_platform_posix
  lumora_platform_wayland_shared_memory PkgConfig::LUMORA_WAYLAND_CLIENT
  PkgConfig::LUMORA_WAYLAND_CURSOR PkgConfig::LUMORA_XKBCOMMON)
