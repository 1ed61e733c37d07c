# The session probe: a whole session at trace level in a process of its own.
if(NOT TARGET sessionprobe)
    add_executable(sessionprobe ${CMAKE_CURRENT_SOURCE_DIR}/shell/fixtures/sessionprobe.cpp)
    set_target_properties(sessionprobe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/shell/fixtures)
    target_link_libraries(sessionprobe PRIVATE opdesk_kernel opdesk_grdweb opdesk_sim opdesk_core Qt5::Test)
endif()
add_dependencies(${test} sessionprobe opdesk netcore64)
target_compile_definitions(${test} PRIVATE
    SESSION_PROBE="$<PATH:RELATIVE_PATH,$<TARGET_FILE:sessionprobe>,${CMAKE_BINARY_DIR}>"
    OPDESK_EXECUTABLE="$<PATH:RELATIVE_PATH,$<TARGET_FILE:opdesk>,${CMAKE_BINARY_DIR}>")
# opdesk runs on the X server until it is ended at its event loop.
set(test_platform xcb)
