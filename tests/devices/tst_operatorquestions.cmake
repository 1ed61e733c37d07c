# The key-holder chooser is filled from the key-holder table, as the main
# window fills it.
target_link_libraries(${test} PRIVATE opdesk_custinfo)
