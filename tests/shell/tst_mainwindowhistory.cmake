# The test reads the form through the shell library's generated header.
set_source_files_properties(${source} PROPERTIES SKIP_AUTOUIC ON)
# Printed by our report engine from the build's library folder (headless, one
# PDF per print), and once more with no engine on the path (variant "none").
include(${CMAKE_SOURCE_DIR}/tests/reports/engines/engines.cmake)
add_dependencies(${test} repcore64 test_transport_only)
opdesk_add_engine_variant(${test} none ${OPDESK_TEST_TRANSPORT_DIR})
# The main window holds the scheme frame's web engine: a real X server.
set(test_platform xcb)
