# The card panels are Qt Quick documents: a real X server.
set(test_platform xcb)
# The keypad shortcuts need the window active: an X server of its own, where
# no other test's window takes the focus.
set(test_own_display ON)
# The test reads the form through the shell library's generated header.
set_source_files_properties(${source} PROPERTIES SKIP_AUTOUIC ON)
