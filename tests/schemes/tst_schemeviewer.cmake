# The viewer's frame holds the scheme view's web engine, which needs a real
# window system.
set(test_platform xcb)
# The theme the operator sees and the main window's pictures (the refresh
# button's) come from the shell.
target_link_libraries(${test} PRIVATE opdesk_shell)
