target_compile_definitions(${test} PRIVATE ANSWER_FIXTURES="tests/kernel/fixtures/answers")
