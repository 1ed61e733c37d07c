# The layers of the program's libraries, lowest first. A library may link only
# libraries of a lower rank; two libraries of one rank know nothing of each
# other. A new library folder adds its line here, or the layering test fails.
# Folders that do not exist yet have their line already, so that a new folder
# takes its rank without changing the order: the report package
# (reports/engine/), the video-server client (vidsrv/), and the feature
# folders of the last two feature ranks. The feature folders of rank 8 use
# those of rank 7 (search and reports the card finders and range models of
# custinfo/, reports and schemes the mass-command window of devices/, admin the
# alarm sound player); a use that would point upward goes through a callback
# that shell/ registers.
set(OPDESK_LAYERS
    "core:0"
    "uikit_models:1" "reports_engine:1"
    "kernel:2" "grdweb:2"
    "vidsrv:3"
    "director:4"
    "core_gui:5"
    "uikit:6"
    "alarms:7" "custinfo:7" "devices:7" "techjo:7"
    "search:8" "reports:8" "admin:8" "schemes:8"
    "shell:9")
# Libraries that must not reach Qt Widgets through any link.
set(OPDESK_WIDGET_FREE core uikit_models reports_engine kernel grdweb vidsrv)

# Collects every opdesk_* library of the build below `dir`.
function(_opdesk_collect_libraries dir out)
    set(_found "")
    get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target ${_targets})
        get_target_property(_type ${_target} TYPE)
        if(_target MATCHES "^opdesk_" AND NOT _target STREQUAL "opdesk_sim" AND NOT _target STREQUAL "opdesk_vidsrvsim"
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
