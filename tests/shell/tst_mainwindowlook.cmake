# The Qt Quick panels render through OpenGL: a real X server. The picture of
# the window is saved for a person to look at.
set(test_platform xcb)
