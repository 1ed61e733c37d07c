# Runs the opdesk executable on the X server as root, its web engine's
# sandbox left on.
set(test_platform xcb)
add_dependencies(${test} opdesk netcore64)
target_compile_definitions(${test} PRIVATE OPDESK_EXECUTABLE="$<PATH:RELATIVE_PATH,$<TARGET_FILE:opdesk>,${CMAKE_BINARY_DIR}>")
