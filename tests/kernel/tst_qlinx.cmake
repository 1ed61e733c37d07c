# Broken stand-ins of the transport library and a probe that loads them in a
# process of its own (the library is found by name on LD_LIBRARY_PATH).
set(_fixtures ${CMAKE_BINARY_DIR}/tests/kernel/fixtures)
foreach(_case counting lackinfo refusing)
    add_library(fakenetcore_${_case} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/kernel/fixtures/fakenetcore.c)
    set_target_properties(fakenetcore_${_case} PROPERTIES
        PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${_fixtures} C_VISIBILITY_PRESET hidden)
    add_dependencies(${test} fakenetcore_${_case})
endforeach()
target_compile_definitions(fakenetcore_lackinfo PRIVATE LACK_LINK_INFO)
target_compile_definitions(fakenetcore_refusing PRIVATE NOTIFICATION_RESULT=0x2a)

add_executable(qlinxprobe ${CMAKE_CURRENT_SOURCE_DIR}/kernel/fixtures/qlinxprobe.cpp)
set_target_properties(qlinxprobe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_fixtures})
target_link_libraries(qlinxprobe PRIVATE opdesk_kernel)
add_dependencies(${test} qlinxprobe netcore64)

target_compile_definitions(${test} PRIVATE
    QLINX_PROBE="$<PATH:RELATIVE_PATH,$<TARGET_FILE:qlinxprobe>,${CMAKE_BINARY_DIR}>"
    FIXTURES_DIR="tests/kernel/fixtures"
    GOOD_NETCORE="$<PATH:RELATIVE_PATH,$<TARGET_FILE:netcore64>,${CMAKE_BINARY_DIR}>")
