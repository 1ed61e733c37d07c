# No player library on the library path: the binding loads once per process,
# so this case is a program of its own. The environment is completed once the
# test exists.
add_dependencies(${test} vidcore)
cmake_language(EVAL CODE "cmake_language(DEFER CALL set_property TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION \"LD_LIBRARY_PATH=set:${OPDESK_LIBRARY_DIR}/missing\")")
# The test reads the form through the schemes library's generated header.
set_source_files_properties(${source} PROPERTIES SKIP_AUTOUIC ON)
