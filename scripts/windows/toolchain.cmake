# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (POSIX threads: std::thread and
# std::mutex need them). The libraries built by scripts/windows/build-libs come in through
# CMAKE_PREFIX_PATH or TYPO_WINDOWS_PREFIX; nothing is taken from the build machine's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TYPO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TYPO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TYPO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TYPO_MINGW}-windres)
set(PKG_CONFIG_EXECUTABLE ${TYPO_MINGW}-pkg-config CACHE FILEPATH "")

if(NOT TYPO_WINDOWS_PREFIX AND DEFINED ENV{TYPO_WINDOWS_PREFIX})
  set(TYPO_WINDOWS_PREFIX $ENV{TYPO_WINDOWS_PREFIX})
endif()
# Try-compile projects see the toolchain file again but not the cache: pass the prefix along.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TYPO_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${TYPO_MINGW} ${TYPO_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
