# The scheme page runs in the real engine, which needs a real window system.
set(test_platform xcb)
