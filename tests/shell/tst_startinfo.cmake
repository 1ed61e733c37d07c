add_dependencies(${test} opdesk)
target_compile_definitions(${test} PRIVATE OPDESK_EXECUTABLE="$<PATH:RELATIVE_PATH,$<TARGET_FILE:opdesk>,${CMAKE_BINARY_DIR}>")
# opdesk runs on the X server until it is ended at its event loop.
set(test_platform xcb)
