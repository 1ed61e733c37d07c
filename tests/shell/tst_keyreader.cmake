add_dependencies(${test} keycore64)
# The same worker without the library on the path: it logs the failure and
# tries again.
add_test(NAME ${test}_nolibrary COMMAND ${test} missingLibrary)
set_tests_properties(${test}_nolibrary PROPERTIES
    TIMEOUT 60
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LD_LIBRARY_PATH=${CMAKE_BINARY_DIR}/nolibs;OPDESK_ROOT=${OPDESK_TEST_ROOT}/${test}_nolibrary;OPDESK_EXPECT_NO_KEYREADER=1;${OPDESK_TEST_SANITIZER_ENV}")
