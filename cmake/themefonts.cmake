# opdesk_theme_fonts(<target>)
# The theme's fonts are the PT families of Debian's fonts-paratype package
# (ParaType Free Font License). They are copied from the system into the build
# folder and compiled into the target's resources under
# ":/style/Tvr3x/fonts/<family folder>/".
function(opdesk_theme_fonts target)
    set(_system /usr/share/fonts/truetype/paratype)
    # <resource folder>/<file name in the resources>=<file name in the package>
    set(_faces
        ptsans/PTSans-Regular.ttf=PTS55F.ttf
        ptsans/PTSans-Italic.ttf=PTS56F.ttf
        ptsans/PTSans-Bold.ttf=PTS75F.ttf
        ptsans/PTSans-BoldItalic.ttf=PTS76F.ttf
        ptsans/PTSans-Caption.ttf=PTC55F.ttf
        ptsans/PTSans-CaptionBold.ttf=PTC75F.ttf
        ptsans/PTSans-Narrow.ttf=PTN57F.ttf
        ptsans/PTSans-NarrowBold.ttf=PTN77F.ttf
        ptserif/PTSerif-Regular.ttf=PTF55F.ttf
        ptserif/PTSerif-Italic.ttf=PTF56F.ttf
        ptserif/PTSerif-Bold.ttf=PTF75F.ttf
        ptserif/PTSerif-BoldItalic.ttf=PTF76F.ttf
        ptserif/PTSerif-Caption.ttf=PTZ55F.ttf
        ptserif/PTSerif-CaptionItalic.ttf=PTZ56F.ttf
        ptmono/PTMono-Regular.ttf=PTM55F.ttf
        ptmono/PTMono-Bold.ttf=PTM75F.ttf)
    set(_out ${CMAKE_CURRENT_BINARY_DIR}/themefonts)
    set(_entries "")
    foreach(_face ${_faces})
        string(REPLACE "=" ";" _pair ${_face})
        list(GET _pair 0 _name)
        list(GET _pair 1 _file)
        if(NOT EXISTS ${_system}/${_file})
            message(FATAL_ERROR
                "The theme's fonts come from Debian's fonts-paratype package, but "
                "${_system}/${_file} is missing. Install it (apt-get install fonts-paratype; "
                "scripts/setup.sh does) and configure again.")
        endif()
        configure_file(${_system}/${_file} ${_out}/${_name} COPYONLY)
        string(APPEND _entries "        <file>${_name}</file>\n")
    endforeach()
    file(CONFIGURE OUTPUT ${_out}/themefonts.qrc CONTENT
"<!DOCTYPE RCC>
<RCC version=\"1.0\">
    <qresource prefix=\"/style/Tvr3x/fonts\">
${_entries}    </qresource>
</RCC>
")
    target_sources(${target} PRIVATE ${_out}/themefonts.qrc)
endfunction()
