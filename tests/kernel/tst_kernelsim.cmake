target_compile_definitions(${test} PRIVATE KERNELSIM_SCENARIOS="${CMAKE_SOURCE_DIR}/tests/sim/kernel/scenarios")
