# The plan's menus are picked on the scheme page in the web engine, which
# needs a real window system.
set(test_platform xcb)
