# The actions tab and the alarm menus are opened and grabbed on a real X server.
set(test_platform xcb)
set(test_own_display ON)
