# Client header and code of a Wayland protocol file, generated with
# wayland-scanner into the build tree and compiled into a static library
# TARGET that users link (its header is on their include path as
# <protocol file name>-client-protocol.h).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LUMORA_TEST_WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(LUMORA_TEST_WAYLAND_SCANNER wayland-scanner wayland_scanner)
pkg_get_variable(LUMORA_TEST_WAYLAND_PROTOCOLS wayland-protocols pkgdatadir)

function(lumora_test_wayland_protocol target xml)
  get_filename_component(base ${xml} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/protocols)
  set(header ${dir}/${base}-client-protocol.h)
  set(code ${dir}/${base}-protocol.c)
  add_custom_command(OUTPUT ${header} ${code}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${LUMORA_TEST_WAYLAND_SCANNER} client-header ${xml} ${header}
    COMMAND ${LUMORA_TEST_WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml}
    VERBATIM)
  add_library(${target} STATIC ${code} ${header})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C)
  target_include_directories(${target} PUBLIC ${dir})
  target_link_libraries(${target} PUBLIC PkgConfig::LUMORA_TEST_WAYLAND_CLIENT)
endfunction()
