# The terminal with a command file's echo is drawn on the run's X server and looked at.
set(test_platform xcb)
