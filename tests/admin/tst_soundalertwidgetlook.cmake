# The widgets and their open list are drawn on the test run's X server for
# their picture.
set(test_platform xcb)
