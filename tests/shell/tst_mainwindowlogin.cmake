# The main window holds the scheme frame's web engine: a real X server.
set(test_platform xcb)
