target_compile_definitions(${test} PRIVATE ANSWER_FIXTURES="${CMAKE_SOURCE_DIR}/tests/kernel/fixtures/answers")
