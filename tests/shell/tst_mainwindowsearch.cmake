# The search dialog, the bulk-work windows and the floating log are real
# windows on a real X server.
set(test_platform xcb)
# The test reads the form through the shell library's generated header.
set_source_files_properties(${source} PROPERTIES SKIP_AUTOUIC ON)
# Report previews go to our report engine from the build's library folder
# (headless, one PDF each), and once more with no engine on the path.
include(${CMAKE_SOURCE_DIR}/tests/reports/engines/engines.cmake)
add_dependencies(${test} repcore64 test_transport_only)
opdesk_add_engine_variant(${test} none ${OPDESK_TEST_TRANSPORT_DIR})
