# Our report engine from the build's library folder, through the real binding,
# writing PDF files headless; the engine's reader builds malformed inputs.
add_dependencies(${test} repcore64)
target_link_libraries(${test} PRIVATE repcore_reader)
