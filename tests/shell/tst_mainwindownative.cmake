# What the X server shows of the main window: a real server of its own, so
# that another test's windows cover nothing of it.
set(test_platform xcb)
set(test_own_display ON)
# The test reads the form through the shell library's generated header.
set_source_files_properties(${source} PROPERTIES SKIP_AUTOUIC ON)
