# The widget that owns the bridge holds a web view, which needs a real window system.
set(test_platform xcb)
