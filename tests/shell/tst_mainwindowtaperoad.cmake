# The pictures of the tape and the history are taken on a real X server.
set(test_platform xcb)
