# The reaction windows are grabbed on the run's X server for a look.
set(test_platform xcb)
