# Real windows: the player library draws into the tile's native window on an
# X server. The tiles are read back from the screen and the pool's windows
# are large (the five-tile picture fills the screen): a server of its own, so
# that neither these windows nor another test's cover what a grab reads.
set(test_platform xcb)
set(test_own_display ON)
# No OpenGL: the sanitizer build unwinds slowly (cmake/sanitize.cmake).
set(test_slow_unwind ON)
target_link_libraries(${test} PRIVATE opdesk_vidsrvsim)
add_dependencies(${test} vidcore)
# The test reads the form through the schemes library's generated header.
set_source_files_properties(${source} PROPERTIES SKIP_AUTOUIC ON)
