target_compile_definitions(${test} PRIVATE ANSWER_FIXTURES="${CMAKE_SOURCE_DIR}/tests/kernel/fixtures/answers")

# Replicators own their goals: the replication cases run once more under
# valgrind, which fails on an invalid or double free and on a block
# definitely lost (a dropped replicator must free the goals it holds).
find_program(VALGRIND_COMMAND valgrind)
if(VALGRIND_COMMAND)
    add_test(NAME ${test}_memcheck
             COMMAND ${VALGRIND_COMMAND} --quiet --undef-value-errors=no --leak-check=full
                     --errors-for-leak-kinds=definite --error-exitcode=1
                     $<TARGET_FILE:${test}> replication replicatorsOwnTheirGoals)
    set_tests_properties(${test}_memcheck PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LD_LIBRARY_PATH=${OPDESK_LIBRARY_DIR};OPDESK_ROOT=${OPDESK_TEST_ROOT}/${test}_memcheck")
endif()
