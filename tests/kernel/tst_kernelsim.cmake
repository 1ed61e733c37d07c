target_compile_definitions(${test} PRIVATE KERNELSIM_SCENARIOS="tests/sim/kernel/scenarios")
