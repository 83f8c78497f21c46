# Cross build for Windows with mingw-w64 (i686).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Libraries and packages are searched for below the roots only, never among the host's own. A
# prefix the user names (CMAKE_PREFIX_PATH, as a variable or in the environment) holds Windows
# builds too, such as an installed brennic tree: it becomes a root of its own, so that
# find_package(brennic) finds it there.
set(_mingw_user_prefixes ${CMAKE_PREFIX_PATH})
if(DEFINED ENV{CMAKE_PREFIX_PATH})
  string(REPLACE ":" ";" _mingw_env_prefixes "$ENV{CMAKE_PREFIX_PATH}")
  list(APPEND _mingw_user_prefixes ${_mingw_env_prefixes})
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${_mingw_user_prefixes})
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
# The POSIX thread model pulls in libwinpthread; link the runtimes statically so the binaries
# need no DLL beyond those of Windows itself.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -Wl,-Bstatic -lwinpthread -Wl,-Bdynamic")
