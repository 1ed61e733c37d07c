cmake_minimum_required(VERSION 3.25)
# Fails when a compile definition holds an absolute path of the source or
# build folder: compiled into a program, such a path makes a compiler cache
# shared by two checkouts (CCACHE_BASEDIR) miss for it. Tests name their files
# relative to those folders instead (tests/testpaths.h).
#   cmake -DCOMMANDS=<compile_commands.json> -DSOURCE=<dir> -DBUILD=<dir> -P checkdefinitions.cmake
file(READ ${COMMANDS} _text)
set(_faults "")
foreach(_dir "${SOURCE}" "${BUILD}")
    string(REGEX MATCHALL "-D[A-Za-z0-9_]+=[^ ]*${_dir}[^ ]*" _found "${_text}")
    list(APPEND _faults ${_found})
endforeach()
list(REMOVE_DUPLICATES _faults)
if(_faults)
    string(REPLACE ";" "\n  " _list "${_faults}")
    message(FATAL_ERROR "compile definitions with an absolute path:\n  ${_list}")
endif()
message(STATUS "no compile definition holds an absolute path of ${SOURCE} or ${BUILD}")
