# Qt Quick renders through OpenGL: a real X server.
set(test_platform xcb)
# QML documents call the Director itself.
target_link_libraries(${test} PRIVATE opdesk_director)
