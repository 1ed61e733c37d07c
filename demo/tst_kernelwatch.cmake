target_compile_definitions(${test} PRIVATE KERNELSIM="$<PATH:RELATIVE_PATH,$<TARGET_FILE:kernelsim>,${CMAKE_BINARY_DIR}>"
                                           KERNELWATCH="$<PATH:RELATIVE_PATH,$<TARGET_FILE:kernelwatch>,${CMAKE_BINARY_DIR}>")
add_dependencies(${test} kernelsim kernelwatch netcore64)
