# The scheme page runs in the real engine, which needs a real window system.
set(test_platform xcb)
# A server of its own: the hover tests rest on where the pointer is, and a
# window another test maps or unmaps under the shared server's pointer sends
# this window's page a leave that closes the tooltip and the menu.
set(test_own_display ON)
