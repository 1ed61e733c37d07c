target_compile_definitions(${test} PRIVATE KERNELSIM="$<TARGET_FILE:kernelsim>"
                                           KERNELWATCH="$<TARGET_FILE:kernelwatch>")
add_dependencies(${test} kernelsim kernelwatch netcore64)
