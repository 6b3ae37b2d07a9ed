# Cross-compiles the programs for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread
# model, which std::thread and std::mutex need):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LUMEN_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LUMEN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LUMEN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${LUMEN_MINGW_PREFIX}-windres)
set(CMAKE_AR ${LUMEN_MINGW_PREFIX}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${LUMEN_MINGW_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${LUMEN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Each program stands alone: the C and C++ run-time libraries and the thread library are linked
# in, so that no MinGW DLL has to travel with the .exe files.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
