# Cross-compiling for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix,
# binutils-mingw-w64-x86-64):  cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(nelvo_triple x86_64-w64-mingw32)

# The POSIX thread model: std::thread and std::mutex need it.
find_program(CMAKE_C_COMPILER NAMES ${nelvo_triple}-gcc-posix ${nelvo_triple}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${nelvo_triple}-g++-posix ${nelvo_triple}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${nelvo_triple}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${nelvo_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
