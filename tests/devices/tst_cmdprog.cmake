# Two progress windows are looked at side by side on the run's X server.
set(test_platform xcb)
