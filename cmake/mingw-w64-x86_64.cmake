# Cross-build for 64-bit Windows with Debian's mingw-w64 compiler (the posix
# thread model, which std::thread needs). The runtime libraries (libgcc,
# libstdc++, winpthread) are linked into each .exe, so the programs import
# only the system's own DLLs. Tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries and headers of the target only; the build's own tools from the
# host.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The Windows x64 ABI keeps the stack aligned to 16 bytes only, and GCC
# still spills 32-byte AVX registers with aligned moves there: the assembler
# makes every vector move an unaligned one, which is as fast on aligned data.
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")

find_program(CALOR2D_WINE NAMES wine wine64)
if(CALOR2D_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CALOR2D_WINE})
endif()
