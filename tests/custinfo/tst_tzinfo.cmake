# The viewer's document is Qt Quick: a real X server. The theme and the
# program's QML controls (Velmor.Controls) come from the shell.
set(test_platform xcb)
# Hovering a row moves the X pointer: an X server of its own, where no other
# test moves it meanwhile.
set(test_own_display ON)
target_link_libraries(${test} PRIVATE opdesk_shell)
# The test reads the form through the library's generated header.
set_source_files_properties(${source} PROPERTIES SKIP_AUTOUIC ON)
