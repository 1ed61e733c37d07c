# The set-up windows are drawn on the run's X server and looked at.
set(test_platform xcb)
