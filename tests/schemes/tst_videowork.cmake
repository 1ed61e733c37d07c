# Real windows: the player library draws into the tile's native window on the
# test run's X server.
set(test_platform xcb)
target_link_libraries(${test} PRIVATE opdesk_vidsrvsim)
add_dependencies(${test} vidcore)
# The test reads the form through the schemes library's generated header.
set_source_files_properties(${source} PROPERTIES SKIP_AUTOUIC ON)
