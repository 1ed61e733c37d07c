# The channel list is looked at on the run's X server: the current channel's
# mark and the tint of the selected row are sampled from the drawn window.
set(test_platform xcb)
