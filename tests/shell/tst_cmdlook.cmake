# The command result windows drawn in the theme on a real window system, and
# saved for a person to look at.
set(test_platform xcb)
