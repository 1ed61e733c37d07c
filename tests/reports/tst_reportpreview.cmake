# The engine's interactive preview, modal over a window on a real window
# system; its picture is saved for a person to look at.
set(test_platform xcb)
add_dependencies(${test} repcore64)
find_package(Qt5 5.15 REQUIRED COMPONENTS PrintSupport)
target_link_libraries(${test} PRIVATE Qt5::PrintSupport)
