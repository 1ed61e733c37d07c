# Window activation decides who takes a key: a real window system.
set(test_platform xcb)
# Other tests' windows on the shared X server would take the focus away from
# the dialog between a click and the key that follows: a server of its own.
set(test_own_display ON)
add_dependencies(${test} keycore64 netcore64)
# The same dialog in a process that finds the transport but not the key
# reader library: a folder holding netcore64.so alone.
set(_netonly ${CMAKE_BINARY_DIR}/netcore-only)
add_custom_command(TARGET ${test} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_netonly}
    COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:netcore64> ${_netonly}/netcore64.so)
add_test(NAME ${test}_nolibrary
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-display.sh $<TARGET_FILE:${test}> withoutReaderLibrary)
set_tests_properties(${test}_nolibrary PROPERTIES
    TIMEOUT 120
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;LD_LIBRARY_PATH=${_netonly};OPDESK_ROOT=${OPDESK_TEST_ROOT}/${test}_nolibrary;OPDESK_BUILD_DIR=${CMAKE_BINARY_DIR};OPDESK_EXPECT_NO_KEYREADER=1;OPDESK_OWN_DISPLAY=1;${OPDESK_TEST_SANITIZER_ENV_XCB}")
