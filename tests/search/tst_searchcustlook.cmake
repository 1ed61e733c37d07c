# The search dialog is drawn on the test run's X server for its pictures.
set(test_platform xcb)
