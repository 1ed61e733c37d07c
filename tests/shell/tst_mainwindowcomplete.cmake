# The main window holds the card panels' Qt Quick documents and the plan
# frame's web engine: a real X server.
set(test_platform xcb)
# The test reads the form through the shell library's generated header.
set_source_files_properties(${source} PROPERTIES SKIP_AUTOUIC ON)
