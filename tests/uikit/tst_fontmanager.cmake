target_link_libraries(${test} PRIVATE opdesk_core_gui)
