# The command dialogs must keep the focus and the window its keys: a real
# window system of its own. The pictures of the dialogs and the operator log
# are saved for a person to look at.
set(test_platform xcb)
set(test_own_display ON)
# The test reads the form through the shell library's generated header.
set_source_files_properties(${source} PROPERTIES SKIP_AUTOUIC ON)
