# GoogleTest for the test programs. The host build uses the installed package; a Windows build
# compiles it from the sources that Debian's googletest package puts in /usr/src/googletest, with
# the same toolchain as the code under test.
include_guard(GLOBAL)
if(CMAKE_CROSSCOMPILING)
  set(BRENNIC_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${BRENNIC_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(lib gtest gtest_main gmock gmock_main)
    # Its customisation header first (see cmake/googletest-mingw/), for it and for the tests.
    target_include_directories(${lib} BEFORE PUBLIC ${CMAKE_CURRENT_LIST_DIR}/googletest-mingw)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED GLOBAL)
endif()
