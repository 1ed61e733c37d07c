# The Kernel simulator's search database runs on the embedded Firebird engine,
# its lock files in a folder of this test's own.
cmake_language(EVAL CODE "cmake_language(DEFER CALL set_property TEST ${test} APPEND PROPERTY ENVIRONMENT FIREBIRD_LOCK=${OPDESK_TEST_ROOT}/${test}/firebird)")
# The dialog is drawn on the test run's X server for its pictures.
set(test_platform xcb)
