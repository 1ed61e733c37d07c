# The layers of the program's libraries, lowest first. A library may link only
# libraries of a lower rank; two libraries of one rank know nothing of each
# other. A new library folder adds its line here, or the layering test fails.
set(OPDESK_LAYERS
    "core:0"
    "uikit_models:1"
    "kernel:2"
    "grdweb:2"
    "director:3"
    "core_gui:4"
    "uikit:5"
    "alarms:6" "custinfo:6" "devices:6" "search:6" "reports:6" "admin:6" "schemes:6" "techjo:6"
    "shell:7")
# Libraries that must not reach Qt Widgets through any link.
set(OPDESK_WIDGET_FREE core uikit_models kernel grdweb)

# Collects every opdesk_* library of the build below `dir`.
function(_opdesk_collect_libraries dir out)
    set(_found "")
    get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target ${_targets})
        get_target_property(_type ${_target} TYPE)
        if(_target MATCHES "^opdesk_" AND NOT _target STREQUAL "opdesk_sim"
           AND _type MATCHES "STATIC_LIBRARY|INTERFACE_LIBRARY|SHARED_LIBRARY")
            list(APPEND _found ${_target})
        endif()
    endforeach()
    get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(_sub ${_subdirs})
        _opdesk_collect_libraries(${_sub} _more)
        list(APPEND _found ${_more})
    endforeach()
    set(${out} ${_found} PARENT_SCOPE)
endfunction()

# The direct links of a target, without generator-expression wrappers.
function(_opdesk_direct_links target out)
    get_target_property(_type ${target} TYPE)
    get_target_property(_imported ${target} IMPORTED)
    if(_type STREQUAL "INTERFACE_LIBRARY" OR _imported)
        get_target_property(_links ${target} INTERFACE_LINK_LIBRARIES)
    else()
        get_target_property(_links ${target} LINK_LIBRARIES)
    endif()
    set(_clean "")
    foreach(_link ${_links})
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _link "${_link}")
        if(_link AND NOT _link MATCHES "^\\$<" AND NOT _link MATCHES "-NOTFOUND$")
            list(APPEND _clean ${_link})
        endif()
    endforeach()
    set(${out} ${_clean} PARENT_SCOPE)
endfunction()

# Writes the link graph of the program's libraries (and of every target they
# reach) and registers the test that checks it against the layers above.
function(opdesk_layering_test)
    _opdesk_collect_libraries(${CMAKE_SOURCE_DIR} _libraries)
    set(_graph "")
    set(_queue ${_libraries})
    set(_seen "")
    while(_queue)
        list(POP_FRONT _queue _target)
        if(_target IN_LIST _seen OR NOT TARGET ${_target})
            continue()
        endif()
        list(APPEND _seen ${_target})
        _opdesk_direct_links(${_target} _links)
        string(REPLACE ";" "," _joined "${_links}")
        string(APPEND _graph "${_target}=${_joined}\n")
        list(APPEND _queue ${_links})
    endwhile()
    set(_file ${CMAKE_BINARY_DIR}/layering-graph.txt)
    file(WRITE ${_file} "${_graph}")
    string(REPLACE ";" "," _layers "${OPDESK_LAYERS}")
    string(REPLACE ";" "," _free "${OPDESK_WIDGET_FREE}")
    string(REPLACE ";" "," _libs "${_libraries}")
    add_test(NAME layering
             COMMAND ${CMAKE_COMMAND} -DGRAPH=${_file} "-DLAYERS=${_layers}" "-DWIDGET_FREE=${_free}"
                     "-DLIBRARIES=${_libs}" -P ${CMAKE_SOURCE_DIR}/cmake/checklayering.cmake)
endfunction()
