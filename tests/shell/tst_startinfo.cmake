add_dependencies(${test} opdesk)
target_compile_definitions(${test} PRIVATE OPDESK_EXECUTABLE="$<TARGET_FILE:opdesk>")
