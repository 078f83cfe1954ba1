# The Debian package of the Linux saver: `cpack --config CPackConfig.cmake`
# in a build tree stages the tree's install rules and packs them with CPack's
# DEB generator; dpkg-shlibdeps derives Depends from the libraries the
# executable links. Besides the saver, its links and its images (host/ and
# tools/), an installation holds what a Debian system expects of a
# screensaver: the daemon's settings description, a manual page and the
# copyright and changelog files. scripts/package.sh makes the package users
# get and checks it with lintian.
# Included from the top-level CMakeLists.txt ahead of tests/, which packs it.

if(WIN32)
  return()
endif()

set(LUMORA_PACKAGE_MAINTAINER "The Lumora developers <lumora@example.org>"
  CACHE STRING "Maintainer field of the Debian package")

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)

# Debian wants manual pages and changelogs compressed with gzip at its best,
# without the file's name and time inside (-9n), so that the result depends
# on the text alone.
find_program(LUMORA_GZIP gzip REQUIRED)
function(lumora_gzip input output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DGZIP=${LUMORA_GZIP} -DINPUT=${input} -DOUTPUT=${output}
      -P ${packaging_dir}/gzip_file.cmake
    DEPENDS ${input} ${packaging_dir}/gzip_file.cmake
    VERBATIM)
endfunction()

configure_file(${packaging_dir}/lumora.6.in ${packaging_out}/lumora.6 @ONLY)
lumora_gzip(${packaging_out}/lumora.6 ${packaging_out}/lumora.6.gz)
lumora_gzip(${packaging_dir}/changelog ${packaging_out}/changelog.gz)
add_custom_target(lumora_package_docs ALL
  DEPENDS ${packaging_out}/lumora.6.gz ${packaging_out}/changelog.gz)

install(FILES ${packaging_dir}/lumora.xml DESTINATION share/xscreensaver/config)
install(FILES ${packaging_out}/lumora.6.gz DESTINATION share/man/man6)
install(FILES ${packaging_dir}/copyright ${packaging_out}/changelog.gz
  DESTINATION share/doc/lumora)

# The package. Its version carries no Debian revision: the project makes its
# own package, so it is a native one, and its changelog is changelog.gz.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Lumora developers")
set(CPACK_PACKAGE_CONTACT ${LUMORA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver, swayidle")
# The Wayland message boxes draw their text with pango, which needs a font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core | fonts-freefont-ttf")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "OpenGL screensaver with a tumbling gold coin
Lumora shows one large gold coin that tumbles slowly in front of the
viewer. Its faces and milled rim are shaded with environment-mapped bump
mapping: a studio reflection looked up through per-pixel offsets, plus an
additive pass of the coin's colour images.

It runs inside the windows that xscreensaver and XSecureLock give it, one
per monitor, and full screen on its own for programs such as xss-lock.
It needs OpenGL; on Mesa it draws with any driver that runs GLSL fragment
shaders, llvmpipe included.")

# The package's file name, for the tests: CPack names it from the machine's
# Debian architecture.
execute_process(COMMAND dpkg --print-architecture
  OUTPUT_VARIABLE LUMORA_DEB_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${LUMORA_DEB_ARCHITECTURE})
set(LUMORA_DEB_FILE_NAME lumora_${PROJECT_VERSION}_${LUMORA_DEB_ARCHITECTURE}.deb)

include(CPack)
