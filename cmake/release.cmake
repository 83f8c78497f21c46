# Release properties shared by every binary of the tree.
#
# Version: the project version is the one source of the numbers; the Windows version resources
# take it in the comma form below, brennic.pc and the CMake package in the dotted form.
#
# Reproducible builds: the same commit built in two folders gives byte-identical binaries. The
# source and build folders are mapped to fixed names in debug information, __FILE__ and the
# assembler's file names, and the PE linker writes no link time (the header field stays 0).
# Nothing else records a date or a path; a step that ever needs a date must take the time of
# the last commit (`git log -1 --format=%ct`, exported as SOURCE_DATE_EPOCH), never the clock.
set(PROJECT_VERSION_RC "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH}")
if(PROJECT_VERSION_TWEAK)
  string(APPEND PROJECT_VERSION_RC ",${PROJECT_VERSION_TWEAK}")
else()
  string(APPEND PROJECT_VERSION_RC ",0")
endif()

# GCC and clang try the last map first, so the build folder (which may lie inside the source
# folder) comes after the source folder. Sources then read "./brennic/src/...", generated files
# and the compile folder "build/...". ccache with a base folder hands the compiler source paths
# relative to the compile folder (the build folder, with Ninja), so that form is mapped as well.
file(RELATIVE_PATH _source_from_build ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
string(REGEX REPLACE "/$" "" _source_from_build "${_source_from_build}")
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${_source_from_build}=."
                    "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
unset(_source_from_build)
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
