# The player library built without "soundON" (its own folder below the
# library folder): a program of its own, since the binding loads once per
# process. The environment is completed once the test exists.
set(test_platform xcb)
# The picture is read back from the screen: an X server of its own, where no
# other test's window can cover the tile.
set(test_own_display ON)
# No OpenGL: the sanitizer build unwinds slowly (cmake/sanitize.cmake).
set(test_slow_unwind ON)
target_link_libraries(${test} PRIVATE opdesk_vidsrvsim)
add_dependencies(${test} vidcore_nosoundon)
cmake_language(EVAL CODE "cmake_language(DEFER CALL set_property TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION \"LD_LIBRARY_PATH=set:${OPDESK_LIBRARY_DIR}/nosoundon\")")
# The test reads the form through the schemes library's generated header.
set_source_files_properties(${source} PROPERTIES SKIP_AUTOUIC ON)
