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

# opdesk_unity_batches(<target> <sources...>)
# Compiles the target's .cpp files in batches of OPDESK_UNITY_BATCH: each
# batch is one generated file that includes its sources by their path below
# the source folder, so the Qt and library headers are parsed once a batch,
# not once a file. CMake's own unity build names its sources by absolute
# path, which a compiler cache shared by two checkouts (CCACHE_BASEDIR) can
# never hit; these batch files read the same in every checkout. The sources
# stay in the target, for the moc and the editors, but are not compiled on
# their own. A source that needs to stay out (file-local names that clash
# with another file's) sets the property OPDESK_NO_UNITY. -DOPDESK_UNITY=OFF
# compiles every file on its own, the quickest way to find such a clash.
option(OPDESK_UNITY "Compile the libraries' sources in batches" ON)
set(OPDESK_UNITY_BATCH 12 CACHE STRING "Sources per batch of a library's unity build")
function(opdesk_unity_batches target)
    if(NOT OPDESK_UNITY)
        return()
    endif()
    set(_cpp ${ARGN})
    list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
    list(SORT _cpp)
    set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
    set(_batch "")
    set(_count 0)
    set(_index 0)
    set(_written "")
    foreach(_source IN LISTS _cpp ITEMS "")
        if(_source)
            get_source_file_property(_alone ${_source} OPDESK_NO_UNITY)
            if(_alone)
                continue()
            endif()
            file(RELATIVE_PATH _relative ${CMAKE_SOURCE_DIR} ${_source})
            string(APPEND _batch "#include \"${_relative}\"\n")
            math(EXPR _count "${_count} + 1")
            list(APPEND _batched ${_source})
        endif()
        if(_count EQUAL OPDESK_UNITY_BATCH OR (NOT _source AND _count GREATER 0))
            set(_file ${_dir}/batch${_index}.cpp)
            # Written only when the text changes, so a new configure rebuilds nothing.
            file(CONFIGURE OUTPUT ${_file} CONTENT "// Generated: one unity batch of ${target}.\n${_batch}" @ONLY)
            list(APPEND _written ${_file})
            set(_batch "")
            set(_count 0)
            math(EXPR _index "${_index} + 1")
        endif()
    endforeach()
    if(_written)
        set_source_files_properties(${_batched} PROPERTIES HEADER_FILE_ONLY ON)
        target_sources(${target} PRIVATE ${_written})
        set_source_files_properties(${_written} PROPERTIES SKIP_AUTOGEN ON)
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
        opdesk_unity_batches(opdesk_${name} ${_sources})
    else()
        add_library(opdesk_${name} INTERFACE)
        target_include_directories(opdesk_${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(opdesk_${name} INTERFACE ${ARG_DEPENDS})
    endif()
endfunction()
