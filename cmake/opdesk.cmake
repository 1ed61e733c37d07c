# opdesk_rerun_moc_on_new_sources(<target> <sources...>)
# The moc step does not notice a header added after the first configure: when
# the target's list of sources changes, its stamp is removed so that the next
# build runs it again.
function(opdesk_rerun_moc_on_new_sources target)
    set(_listfile ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
    set(_old "")
    if(EXISTS ${_listfile})
        file(READ ${_listfile} _old)
    endif()
    if(NOT _old STREQUAL "${ARGN}")
        file(WRITE ${_listfile} "${ARGN}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    endif()
endfunction()

# opdesk_subsystem(<name> [DEPENDS targets...])
# Builds the current folder's sources, sub-folders included, into the static
# library opdesk_<name>. A sub-folder with a CMakeLists.txt of its own is a
# library of its own and is left out. A folder without sources yet gives an
# interface library, so that dependants link.
function(opdesk_subsystem name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    file(GLOB_RECURSE _nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(_list ${_nested})
        get_filename_component(_dir ${_list} DIRECTORY)
        list(FILTER _sources EXCLUDE REGEX "^${_dir}/")
    endforeach()
    list(FILTER _sources EXCLUDE REGEX "/main\\.cpp$")
    if(_sources)
        add_library(opdesk_${name} STATIC ${_sources})
        target_include_directories(opdesk_${name} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(opdesk_${name} PUBLIC ${ARG_DEPENDS})
        opdesk_rerun_moc_on_new_sources(opdesk_${name} ${_sources})
    else()
        add_library(opdesk_${name} INTERFACE)
        target_include_directories(opdesk_${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(opdesk_${name} INTERFACE ${ARG_DEPENDS})
    endif()
endfunction()
