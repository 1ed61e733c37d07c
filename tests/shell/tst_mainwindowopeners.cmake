# The main window holds the card panels' Qt Quick documents and the plan
# frame's web engine: a real X server.
set(test_platform xcb)
# The test reads the form through the shell library's generated header.
set_source_files_properties(${source} PROPERTIES SKIP_AUTOUIC ON)
# The history's archive views ask the video-server simulator.
target_link_libraries(${test} PRIVATE opdesk_vidsrvsim)
# The camera tile of videoPoolInProfile starts GStreamer, whose names outgrow
# GLib's first quark table: GLib drops that table, made by its constructor,
# and the leak report must reach the constructor to tell it from a block of
# ours. The instrumented run therefore draws without OpenGL and unwinds
# slowly (cmake/sanitize.cmake); the normal build draws with OpenGL.
set(test_sanitize_without_gl ON)
