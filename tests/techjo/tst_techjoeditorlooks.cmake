# The request and mark editors are grabbed on the run's X server and looked
# at; the attention mark beside the card number is sampled from the pictures.
set(test_platform xcb)
