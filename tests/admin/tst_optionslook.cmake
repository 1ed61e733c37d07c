# The dialog is drawn on the test run's X server for its picture.
set(test_platform xcb)
