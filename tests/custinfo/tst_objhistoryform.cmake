# The window's printing with our report engine (headless, one PDF per print)
# from the build's library folder, and once more with no engine on the path
# (only the transport): the variant "none" runs the print that must not end
# the process.
include(${CMAKE_SOURCE_DIR}/tests/reports/engines/engines.cmake)
add_dependencies(${test} repcore64 test_transport_only)
target_link_libraries(${test} PRIVATE repcore_reader)
opdesk_add_engine_variant(${test} none ${OPDESK_TEST_TRANSPORT_DIR})
