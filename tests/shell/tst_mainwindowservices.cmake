# The test reads the form through the shell library's generated header.
set_source_files_properties(${source} PROPERTIES SKIP_AUTOUIC ON)
# The main window holds the scheme frame's web engine: a real X server.
set(test_platform xcb)
