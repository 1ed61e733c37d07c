# The viewer's document is Qt Quick: a real X server. The theme and the
# program's QML controls (Velmor.Controls) come from the shell.
set(test_platform xcb)
target_link_libraries(${test} PRIVATE opdesk_shell)
# The test reads the form through the library's generated header.
set_source_files_properties(${source} PROPERTIES SKIP_AUTOUIC ON)
