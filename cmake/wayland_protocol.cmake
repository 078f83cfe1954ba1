# Client code of Wayland protocols, generated at build time by wayland-scanner
# into the build tree.
#
#   lumora_wayland_protocol(TARGET <library> XML <file>...)
#
# adds (or extends) a static library <library> holding the private code of
# each protocol, and puts the generated client headers (<name>-client-protocol.h,
# <name> being the file's name without ".xml") on its include path.
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

function(lumora_wayland_protocol)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "TARGET" "XML")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/wayland_protocols)
  file(MAKE_DIRECTORY ${out})
  set(sources)
  foreach(xml ${ARG_XML})
    get_filename_component(name ${xml} NAME_WE)
    set(header ${out}/${name}-client-protocol.h)
    set(code ${out}/${name}-protocol.c)
    add_custom_command(OUTPUT ${header}
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
      DEPENDS ${xml} VERBATIM)
    add_custom_command(OUTPUT ${code}
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
      DEPENDS ${xml} VERBATIM)
    list(APPEND sources ${header} ${code})
  endforeach()
  if(NOT TARGET ${ARG_TARGET})
    add_library(${ARG_TARGET} STATIC)
    target_include_directories(${ARG_TARGET} PUBLIC ${out})
    if(NOT TARGET PkgConfig::LUMORA_WAYLAND_CLIENT)
      find_package(PkgConfig REQUIRED)
      pkg_check_modules(LUMORA_WAYLAND_CLIENT REQUIRED IMPORTED_TARGET GLOBAL wayland-client)
    endif()
    target_link_libraries(${ARG_TARGET} PUBLIC PkgConfig::LUMORA_WAYLAND_CLIENT)
  endif()
  target_sources(${ARG_TARGET} PRIVATE ${sources})
endfunction()
