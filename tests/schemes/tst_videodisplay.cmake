# Real windows: the player library draws into the tile's native window. The
# pictures are read back from the screen, so the test has an X server of its
# own, where no other test's window can cover the tiles.
set(test_platform xcb)
set(test_own_display ON)
# No OpenGL: the sanitizer build unwinds slowly (cmake/sanitize.cmake).
set(test_slow_unwind ON)
target_link_libraries(${test} PRIVATE opdesk_vidsrvsim)
add_dependencies(${test} vidcore)
# The test reads the form through the schemes library's generated header.
set_source_files_properties(${source} PROPERTIES SKIP_AUTOUIC ON)
