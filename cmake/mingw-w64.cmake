# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (the posix-threads
# variant, which has std::thread), run under Wine where it is installed:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# Programs are linked statically (no MinGW runtime DLLs to ship). GoogleTest is built
# from Debian's googletest sources with this compiler (TAVREL_GTEST_SOURCE).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# zlib (Debian's libz-mingw-w64-dev) linked in, as everything else, not as zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)

find_program(TAVREL_WINE NAMES wine wine64)
if(TAVREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVREL_WINE})
endif()
set(TAVREL_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources built with the cross compiler")
set(TAVREL_WITH_QT OFF CACHE BOOL "")
set(TAVREL_RUNNER ON CACHE BOOL "")
set(TAVREL_BENCH OFF CACHE BOOL "")
