# Window activation needs a real window system.
set(test_platform xcb)
