# Qt Quick renders through OpenGL: a real X server.
set(test_platform xcb)
