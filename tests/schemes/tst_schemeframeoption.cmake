# The frame holds the scheme view's web engine, which needs a real window system.
set(test_platform xcb)
# The theme the operator sees (the cover's text classes) comes from the shell.
target_link_libraries(${test} PRIVATE opdesk_shell)
