# The two reaction windows are grabbed on the run's X server for a look.
set(test_platform xcb)
# " + " of the group panel opens the real dictionary editor.
target_link_libraries(${test} PRIVATE opdesk_admin)
