# The journal window is shown and grabbed on the run's X server.
set(test_platform xcb)
