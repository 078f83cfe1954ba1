# Embedded runs: the real executable inside host windows of the test's own
# and under the real xscreensaver daemon, each test on private X servers it
# starts itself (one with two screens for the daemon), so none needs
# with-xvfb.sh.
find_package(X11 REQUIRED COMPONENTS Xdamage)
add_library(lumora_host_window_client STATIC
  child_process.cpp
  private_x_server.cpp
  host_window_client.cpp
  coin_picture.cpp
  x_connection_relay.cpp
  xscreensaver_status.cpp
)
find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS GLX)
target_link_libraries(lumora_host_window_client PUBLIC lumora_headers X11::X11 X11::Xdamage
  OpenGL::GLX Threads::Threads)

if(TARGET lumora AND TARGET coin_art)
  add_executable(saver_embedded_tests saver_embedded_test.cpp)
  target_compile_definitions(saver_embedded_tests PRIVATE
    LUMORA_EXECUTABLE="$<TARGET_FILE:lumora>")
  target_link_libraries(saver_embedded_tests PRIVATE lumora_host_window_client
    lumora_x_test_client GTest::gtest_main)
  add_dependencies(saver_embedded_tests lumora coin_art)
  gtest_discover_tests(saver_embedded_tests TEST_PREFIX "saver_embedded."
    PROPERTIES LABELS memory TIMEOUT 120 PROCESSORS 2 ENVIRONMENT ${LUMORA_MESA_LEAKS_ENVIRONMENT})
endif()

# The daemon needs its programs and a user nobody; the test says which is
# missing rather than skipping.
if(TARGET lumora AND TARGET coin_art)
  add_executable(saver_daemon_tests saver_daemon_test.cpp)
  target_compile_definitions(saver_daemon_tests PRIVATE LUMORA_EXECUTABLE="$<TARGET_FILE:lumora>")
  target_link_libraries(saver_daemon_tests PRIVATE lumora_host_window_client GTest::gtest_main)
  add_dependencies(saver_daemon_tests lumora coin_art)
  gtest_discover_tests(saver_daemon_tests TEST_PREFIX "saver_daemon."
    PROPERTIES TIMEOUT 180 PROCESSORS 2)
endif()
