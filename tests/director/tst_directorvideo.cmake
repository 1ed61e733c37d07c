target_link_libraries(${test} PRIVATE opdesk_vidsrvsim)
