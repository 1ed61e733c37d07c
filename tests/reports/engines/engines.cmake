# Two small report engines of the tests' own, each built as "repcore64.so" in a
# folder of its own so that a test chooses one through LD_LIBRARY_PATH: one with
# all six entry points, one without PrepareReportForPrintWithBlank. The folder
# "none" stays empty: a test that must find no engine (nor transport) uses it.
#
# The folder variables are set on every include (a test's .cmake runs in a
# function scope); the targets once.
set(OPDESK_TEST_ENGINES_DIR ${CMAKE_BINARY_DIR}/tests/engines)
set(OPDESK_TEST_TRANSPORT_DIR ${OPDESK_TEST_ENGINES_DIR}/transport)
include_guard(GLOBAL)

file(MAKE_DIRECTORY ${OPDESK_TEST_ENGINES_DIR}/none)

foreach(_variant full partial)
    add_library(repcore64_${_variant} SHARED ${CMAKE_CURRENT_LIST_DIR}/testengine.cpp)
    set_target_properties(repcore64_${_variant} PROPERTIES
        PREFIX ""
        OUTPUT_NAME repcore64
        LIBRARY_OUTPUT_DIRECTORY ${OPDESK_TEST_ENGINES_DIR}/${_variant}
        CXX_VISIBILITY_PRESET hidden)
    target_link_libraries(repcore64_${_variant} PRIVATE Threads::Threads)
endforeach()
target_compile_definitions(repcore64_partial PRIVATE TESTENGINE_WITHOUT_BLANK)

# The transport library alone, for tests that must find it but no engine
# (the build's library folder may hold a report engine of its own).
# A rule with the link as its output, so that a build with nothing to do
# does not make it again.
add_custom_command(OUTPUT ${OPDESK_TEST_TRANSPORT_DIR}/netcore64.so
    COMMAND ${CMAKE_COMMAND} -E make_directory ${OPDESK_TEST_TRANSPORT_DIR}
    COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:netcore64> ${OPDESK_TEST_TRANSPORT_DIR}/netcore64.so
    DEPENDS netcore64)
add_custom_target(test_transport_only ALL DEPENDS ${OPDESK_TEST_TRANSPORT_DIR}/netcore64.so)

# Registers `test` once more as <test>_<variant> with the engine named by
# `variant` (none, partial, full) and the library folders given after it.
# The test reads the variant from OPDESK_TEST_ENGINE. The per-user window
# store (the user's configuration folder) moves under the test's root too.
function(opdesk_add_engine_variant test variant)
    string(REPLACE ";" ":" _path "${ARGN}")
    set(_name ${test}_${variant})
    opdesk_add_platform_test(${_name} ${test})
    set(_env QT_QPA_PLATFORM=${test_platform} LD_LIBRARY_PATH=${_path} OPDESK_ROOT=${OPDESK_TEST_ROOT}/${_name}
             XDG_CONFIG_HOME=${OPDESK_TEST_ROOT}/${_name}/config
             OPDESK_TEST_ENGINE=${variant} OPDESK_BUILD_DIR=${CMAKE_BINARY_DIR} OPDESK_SOURCE_DIR=${CMAKE_SOURCE_DIR}
             ${OPDESK_PLATFORM_SANITIZER_ENV})
    set_tests_properties(${_name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${_env}")
endfunction()
