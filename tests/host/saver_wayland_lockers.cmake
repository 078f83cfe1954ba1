# The real executable on Wayland beside what covers it: sway's default
# wallpaper, Debian's swaylock over the saver and under it, an opaque layer
# surface of the tests' own; each case with a private headless sway.
if(LUMORA_WAYLAND AND TARGET lumora AND TARGET coin_art AND LUMORA_SYSTEM_PYTHON3)
  foreach(case wallpaper lock-over-saver saver-under-lock curtain)
    add_test(NAME SaverWaylandLockers.${case}
      COMMAND ${LUMORA_SYSTEM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/saver_wayland_lockers_test.py
        ${case} --saver $<TARGET_FILE:lumora> --pointer $<TARGET_FILE:wayland_virtual_pointer>
        --panel $<TARGET_FILE:wayland_test_panel>)
    # The keyboard's rules and the presentation feedback run in the sanitizer
    # tree too.
    set(labels wayland)
    if(case MATCHES "lock")
      set(labels wayland memory)
    endif()
    set_tests_properties(SaverWaylandLockers.${case} PROPERTIES LABELS "${labels}" TIMEOUT 180
      PROCESSORS 4)
  endforeach()
endif()
