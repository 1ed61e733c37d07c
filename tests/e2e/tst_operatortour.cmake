# The operator's tour through the real start-up function and main window,
# against the demo simulators in this process: on a real window system (the
# card panels and the plans need OpenGL and the web engine; the login dialog
# takes the key only while it is active), on an X server of its own so that
# no other test's window takes the focus.
set(test_platform xcb)
set(test_own_display ON)
# The test reads the form through the shell library's generated header.
set_source_files_properties(${source} PROPERTIES SKIP_AUTOUIC ON)
target_link_libraries(${test} PRIVATE opdesk_shell opdesk_vidsrvsim Qt5::PrintSupport)
add_dependencies(${test} keycore64 netcore64)
# The Russian locale of an operator's machine, as the run command gives the
# program. In the environment: the system locale is read once, before main runs.
cmake_language(EVAL CODE "cmake_language(DEFER CALL set_property TEST ${test} APPEND PROPERTY ENVIRONMENT LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8)")
# The tour opens some fifty windows, each waiting for the demo's answers: a
# bound well above its run on a loaded two-processor machine.
cmake_language(EVAL CODE "cmake_language(DEFER CALL set_tests_properties ${test} PROPERTIES TIMEOUT 1500)")
# QtTest's own watchdog ends a run at five minutes; the tour's own bound is the one above.
cmake_language(EVAL CODE "cmake_language(DEFER CALL set_property TEST ${test} APPEND PROPERTY ENVIRONMENT QTEST_FUNCTION_TIMEOUT=1500000)")
# The demo Kernel's search database runs on the embedded Firebird engine, its
# lock files in a folder of this test's own.
cmake_language(EVAL CODE "cmake_language(DEFER CALL set_property TEST ${test} APPEND PROPERTY ENVIRONMENT FIREBIRD_LOCK=${OPDESK_TEST_ROOT}/${test}/firebird)")
# Its leak check passes over what glib allocates with g_malloc (see the file).
set(test_lsan_suppressions tst_operatortour.lsan.supp)
