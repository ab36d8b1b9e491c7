# Cross-builds the Windows program on Linux with MinGW-w64 (the posix-threads
# flavour, which std::thread needs), and runs its tests under Wine:
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KESTRUM_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${KESTRUM_MINGW_TRIPLE}-gcc-posix ${KESTRUM_MINGW_TRIPLE}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${KESTRUM_MINGW_TRIPLE}-g++-posix ${KESTRUM_MINGW_TRIPLE}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${KESTRUM_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KESTRUM_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe with nothing beside it: the C++ runtime, libgcc and winpthread are
# linked in, so only DLLs that every Windows has are imported.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Release programs carry no symbols (a Windows debugger would want a PDB anyway).
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT "-s")

# ctest runs the test programs through Wine (Debian puts its loader off PATH),
# by way of wine-run.sh, which starts again a program that Wine failed to start.
find_program(KESTRUM_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KESTRUM_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${KESTRUM_WINE})
endif()
