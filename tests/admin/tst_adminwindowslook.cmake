# The windows are drawn on the test run's X server, in the theme the operator
# sees, which comes from the shell.
set(test_platform xcb)
target_link_libraries(${test} PRIVATE opdesk_shell)
