# The firmware tab is drawn on the run's X server and looked at.
set(test_platform xcb)
