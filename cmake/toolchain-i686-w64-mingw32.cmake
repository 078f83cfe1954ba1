# Cross-compiles for 32-bit Windows with MinGW-w64 (i686). The -win32 thread
# model is named explicitly: the -posix one would pull in winpthread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(LUMORA_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${LUMORA_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${LUMORA_MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${LUMORA_MINGW_TRIPLE}-windres)

# i686 computes on the x87 stack in 80 bits, and GCC does not round a value
# to the float or double it is stored in at each assignment (C++ has no
# -fexcess-precision=standard in GCC 12). -ffloat-store rounds every stored
# variable to its type, so that the 32-bit build computes what the source
# says, as the native build does: without it the outline angles of the coin
# stay unrounded and 28 of its 65 outline points land a few units in the
# last place away from the native build's.
set(CMAKE_C_FLAGS_INIT -ffloat-store)
set(CMAKE_CXX_FLAGS_INIT -ffloat-store)
set(CMAKE_AR ${LUMORA_MINGW_TRIPLE}-gcc-ar-win32 CACHE FILEPATH "")
set(CMAKE_RANLIB ${LUMORA_MINGW_TRIPLE}-gcc-ranlib-win32 CACHE FILEPATH "")

# Headers and libraries come from the MinGW sysroot only; programs that run
# during the build (none yet) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${LUMORA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
