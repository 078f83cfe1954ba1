# Where an installation puts the Linux saver, relative to the prefix, in the
# places Debian and the screensaver daemons expect: the executable in a folder
# of its own with its Velantrix/ folder beside it (a link to the images, which
# lie with the other architecture-independent data), and links to the
# executable on the PATH and in xscreensaver's folder of savers. Every link is
# relative, so the layout works under any prefix and inside a package.
# Included by host/ and tools/, which install the two halves.

set(LUMORA_INSTALL_PROGRAM_DIR lib/lumora)
set(LUMORA_INSTALL_IMAGE_DIR share/lumora)
set(LUMORA_INSTALL_PATH_DIR bin)
set(LUMORA_INSTALL_SAVER_DIR libexec/xscreensaver)

# Installs a symbolic link DESTINATION/NAME that points at TARGET, a path
# relative to the prefix. The link is made in the build tree and installed as
# a file; CMake copies links as links.
function(lumora_install_link destination name target)
  set(staged ${CMAKE_CURRENT_BINARY_DIR}/install-links/${destination}/${name})
  file(RELATIVE_PATH relative /prefix/${destination} /prefix/${target})
  get_filename_component(staged_dir ${staged} DIRECTORY)
  file(MAKE_DIRECTORY ${staged_dir})
  file(CREATE_LINK ${relative} ${staged} SYMBOLIC)
  install(FILES ${staged} DESTINATION ${destination})
endfunction()
