# The embedded Firebird engine keeps its lock files in a folder of this
# test's own, so that parallel tests never share them.
cmake_language(EVAL CODE "cmake_language(DEFER CALL set_property TEST ${test} APPEND PROPERTY ENVIRONMENT FIREBIRD_LOCK=${OPDESK_TEST_ROOT}/${test}/firebird)")
