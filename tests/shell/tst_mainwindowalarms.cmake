# The pictures of the alarms tab are taken on a real X server; its root
# window also carries the main window's requests for the operator's attention.
set(test_platform xcb)
target_link_libraries(${test} PRIVATE xcb)
# Windows are activated in turn: other tests' windows must not take the focus.
set(test_own_display ON)
