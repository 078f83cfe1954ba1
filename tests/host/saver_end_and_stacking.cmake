# How a run of the real saver ends (end signals, a stopped X server or
# compositor, image files that are no files) and what it lets the user see
# (nothing above it, nothing white before its first frame), on a private Xvfb
# or a headless sway each case starts itself.
if(TARGET lumora AND TARGET coin_art AND LUMORA_SYSTEM_PYTHON3)
  set(ending_cases two-signals stopped-server fifo-image directory-image)
  foreach(case ${ending_cases})
    foreach(backend x11 sway)
      if(backend STREQUAL "sway" AND NOT LUMORA_WAYLAND)
        continue()
      endif()
      add_test(NAME SaverEnding.${case}-${backend}
        COMMAND ${LUMORA_SYSTEM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/saver_ending_test.py
          ${case}-${backend} --saver $<TARGET_FILE:lumora> --data ${LUMORA_DATA_DIR})
      set_tests_properties(SaverEnding.${case}-${backend} PROPERTIES TIMEOUT 400 PROCESSORS 4)
      if(backend STREQUAL "sway")
        set_tests_properties(SaverEnding.${case}-${backend} PROPERTIES LABELS wayland)
      endif()
    endforeach()
  endforeach()

  set(stacking_cases popup-x11 managed-x11 first-frames-x11 first-frames-x11-embedded)
  if(LUMORA_WAYLAND)
    list(APPEND stacking_cases notification-sway first-frames-sway first-frames-sway-background)
  endif()
  foreach(case ${stacking_cases})
    set(extra)
    if(LUMORA_WAYLAND)
      set(extra --notification $<TARGET_FILE:wayland_layer_notification>)
    endif()
    add_test(NAME SaverStacking.${case}
      COMMAND ${LUMORA_SYSTEM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/saver_stacking_test.py
        ${case} --saver $<TARGET_FILE:lumora> ${extra})
    set_tests_properties(SaverStacking.${case} PROPERTIES TIMEOUT 180 PROCESSORS 4)
    if(case MATCHES "sway")
      set_tests_properties(SaverStacking.${case} PROPERTIES LABELS wayland)
    endif()
  endforeach()
endif()
