# Window activation needs a real window system.
set(test_platform xcb)
# The theme the operator sees comes from the shell.
target_link_libraries(${test} PRIVATE opdesk_shell)
