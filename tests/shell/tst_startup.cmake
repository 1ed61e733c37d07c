# The start-up sequence in this process, once per set of run-time libraries:
# no transport, no report engine, an engine lacking an entry point, a complete
# engine; this registration runs the opdesk executable itself. All on the X
# server: the main window's card panels need OpenGL.
include(${CMAKE_SOURCE_DIR}/tests/reports/engines/engines.cmake)
set(test_platform xcb)
add_dependencies(${test} opdesk repcore64_full repcore64_partial test_transport_only)
target_compile_definitions(${test} PRIVATE
    OPDESK_EXECUTABLE="$<PATH:RELATIVE_PATH,$<TARGET_FILE:opdesk>,${CMAKE_BINARY_DIR}>"
    TEST_ENGINES_DIR="tests/engines")
target_link_libraries(${test} PRIVATE opdesk_sim xcb)
set(OPDESK_LIBRARY_DIR ${OPDESK_TEST_TRANSPORT_DIR})
opdesk_add_engine_variant(${test} notransport ${OPDESK_TEST_ENGINES_DIR}/none)
opdesk_add_engine_variant(${test} none ${OPDESK_TEST_TRANSPORT_DIR})
opdesk_add_engine_variant(${test} partial ${OPDESK_TEST_ENGINES_DIR}/partial ${OPDESK_TEST_TRANSPORT_DIR})
opdesk_add_engine_variant(${test} full ${OPDESK_TEST_ENGINES_DIR}/full ${OPDESK_TEST_TRANSPORT_DIR})
