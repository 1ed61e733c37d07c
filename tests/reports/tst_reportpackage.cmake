# The engine's own reader checks what the workstation writes.
target_link_libraries(${test} PRIVATE repcore_reader)
