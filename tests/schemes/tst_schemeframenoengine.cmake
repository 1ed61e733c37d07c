# The frame's cover drawn in the operator's theme, on the run's X server.
set(test_platform xcb)
target_link_libraries(${test} PRIVATE opdesk_shell)
