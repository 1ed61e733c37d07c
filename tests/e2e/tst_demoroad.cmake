# The road through the real start-up function and main window, against the
# demo simulators in this process: on a real window system (the card panels
# need OpenGL; the login dialog takes the key only while it is active), on an
# X server of its own so that no other test's window takes the focus.
set(test_platform xcb)
set(test_own_display ON)
target_link_libraries(${test} PRIVATE opdesk_shell)
add_dependencies(${test} keycore64 netcore64)
# The cold-start figure is measured with no other test competing for the
# processors. The test exists only after this file, hence the deferred call.
cmake_language(EVAL CODE "cmake_language(DEFER CALL set_tests_properties ${test} PROPERTIES RUN_SERIAL TRUE)")
# The Russian locale of an operator's machine, as the run command gives the
# program (the framework's own texts translated). In the environment, not set
# by the test itself: the system locale is read once, before main runs.
cmake_language(EVAL CODE "cmake_language(DEFER CALL set_property TEST ${test} APPEND PROPERTY ENVIRONMENT LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8)")
