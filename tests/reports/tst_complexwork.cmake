# Printing goes through our report engine from the build's library folder,
# headless; a second registration finds the transport but no engine, so that
# the print button stays disabled.
add_dependencies(${test} repcore64)
include(${CMAKE_SOURCE_DIR}/tests/reports/engines/engines.cmake)
add_dependencies(${test} test_transport_only)
opdesk_add_engine_variant(${test} none ${OPDESK_TEST_ENGINES_DIR}/none ${OPDESK_TEST_TRANSPORT_DIR})
