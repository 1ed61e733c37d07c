target_compile_definitions(${test} PRIVATE ANSWER_FIXTURES="tests/kernel/fixtures/answers")

# Replicators own their goals: the replication cases run once more under
# valgrind (a dropped replicator must free the goals it holds).
opdesk_add_memcheck(${test} replication replicatorsOwnTheirGoals)
