# Checks that the folders of src/ depend on each other the one way the design allows:
# platform <- model <- shared services <- subsystems <- app. Run as a test:
#   cmake -DSOURCE_DIR=<src> -DFACTS=<file> -P CheckLayering.cmake
# FACTS holds one line per folder library, written at configure time from the targets' links:
#   <folder>|<folders it links, comma-separated>|<other libraries it links, comma-separated>
# Fails, listing every fault, when
# - a folder links a folder of a higher layer, or folders depend on each other in a circle;
# - a subsystem links another subsystem that SIDEWAYS_LINKS does not name;
# - a file includes a header of a folder its library does not reach through its links;
# - a file includes a header of a heavy library its own folder's library does not link;
# - a header lacks "#pragma once".

cmake_minimum_required(VERSION 3.25)

set(LAYER_platform 0)
set(LAYER_model 1)
# The shared services every subsystem builds on; they may link each other, downward only.
set(SERVICE_LAYER 2)
foreach(service IN ITEMS session outline widgets)
    set(LAYER_${service} ${SERVICE_LAYER})
endforeach()
set(SUBSYSTEM_LAYER 3)  # every folder not named here
set(LAYER_app 4)

# The links from one subsystem to another, each with why it cannot go through a shared service.
# Nothing but the app links the timeline or the mind map.
set(SIDEWAYS_LINKS
    "writer>planning=the board's merge and split commands, and the card looks panel of the comment dialog"
    "writer>interchange=the screenplay paragraph model, metrics and HTML the importers share, and Fountain marks"
    "timeline>planning=the planner host, lookups and cards it lays out"
    "mindmap>planning=the planner host, lookups and merge and split commands behind its card edits"
    "atlas>writer=the note scene editor"
    "atlas>publishing=the PDF rasteriser of the PDF preview"
    "finder>writer=results shown and replaced in the Writer's editors"
    "finder>planning=the planner lookups that name results on cards"
    "designed_book>designer=the plain records of the saved design, and the live designer that the book assembly alone drives on the GUI thread"
    "designed_book>publishing=the publishing HTML passes, the PDF engine and the Publisher's settings"
    "publishing>interchange=the screenplay paragraphs read from stored text and the Fountain writer of the Fountain export")

# Headers of the libraries kept out of the folders that do not link them themselves.
set(LIBRARY_HEADERS
    "zip\\.h|zipconf\\.h=PkgConfig::LIBZIP"
    "zlib\\.h=PkgConfig::ZLIB"
    "enchant[^/]*\\.h|enchant-2/=PkgConfig::ENCHANT"
    "qpdf/=PkgConfig::QPDF"
    "mupdf/=torvel_mupdf"
    "sodium\\.h|sodium/=PkgConfig::SODIUM"
    "qrencode\\.h=PkgConfig::QRENCODE"
    "QtNetwork/|QNetwork[A-Za-z]*|QTcpSocket|QTcpServer|QUdpSocket|QHostInfo|QSslSocket|QLocalSocket|QLocalServer=Qt6::Network"
    "QtSvg/|QSvg[A-Za-z]*=Qt6::Svg")

foreach(entry IN LISTS SIDEWAYS_LINKS)
    if(NOT entry MATCHES "^([a-z_]+>[a-z_]+)=.")
        message(FATAL_ERROR "Layering: the sideways link '${entry}' needs the form <folder>><folder>=<reason>")
    endif()
    list(APPEND allowed_sideways ${CMAKE_MATCH_1})
endforeach()

function(layer_of folder out)
    if(DEFINED LAYER_${folder})
        set(${out} ${LAYER_${folder}} PARENT_SCOPE)
    else()
        set(${out} ${SUBSYSTEM_LAYER} PARENT_SCOPE)
    endif()
endfunction()

file(STRINGS "${FACTS}" lines)
set(folders)
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([a-z_]+)\\|([^|]*)\\|([^|]*)$")
        message(FATAL_ERROR "Layering: cannot read the line '${line}' of ${FACTS}")
    endif()
    set(folder ${CMAKE_MATCH_1})
    string(REPLACE "," ";" DEPS_${folder} "${CMAKE_MATCH_2}")
    string(REPLACE "," ";" LINKS_${folder} "${CMAKE_MATCH_3}")
    list(APPEND folders ${folder})
endforeach()

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(faults)

# The links themselves point down, or sideways between subsystems where the list allows it.
foreach(folder IN LISTS folders)
    layer_of(${folder} layer)
    foreach(dep IN LISTS DEPS_${folder})
        layer_of(${dep} dep_layer)
        if(dep_layer GREATER layer)
            list(APPEND faults "${folder} links ${dep}, a folder of a higher layer")
        elseif(layer EQUAL SUBSYSTEM_LAYER AND dep_layer EQUAL SUBSYSTEM_LAYER
               AND NOT "${folder}>${dep}" IN_LIST allowed_sideways)
            list(APPEND faults "${folder} links ${dep}, another subsystem, which SIDEWAYS_LINKS does not allow")
        endif()
    endforeach()
endforeach()

# What each folder reaches: its links and theirs, and so on; a folder that reaches itself is in a circle.
foreach(folder IN LISTS folders)
    set(reach)
    set(queue ${DEPS_${folder}})
    while(queue)
        list(POP_FRONT queue next)
        if(next IN_LIST reach)
            continue()
        endif()
        list(APPEND reach ${next})
        list(APPEND queue ${DEPS_${next}})
    endwhile()
    if(folder IN_LIST reach)
        list(APPEND faults "${folder} reaches itself through its links: folders must not depend on each other in a circle")
    endif()
    set(REACH_${folder} ${reach})
endforeach()

file(GLOB source_folders LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(folder IN LISTS source_folders)
    if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
        continue()
    endif()
    if(NOT folder IN_LIST folders)
        list(APPEND faults "src/${folder} is no folder library (torvel_library) of the build")
        continue()
    endif()
    file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(file IN LISTS files)
        file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(include IN LISTS includes)
            if(include MATCHES "#[ \t]*include[ \t]*\"([a-z_]+)/")
                set(target_folder ${CMAKE_MATCH_1})
                if(NOT target_folder STREQUAL folder AND NOT target_folder IN_LIST REACH_${folder})
                    string(STRIP "${include}" shown)
                    list(APPEND faults "src/${file}: ${shown} reaches ${target_folder}, which ${folder} does not link")
                endif()
            elseif(include MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
                set(header ${CMAKE_MATCH_1})
                foreach(rule IN LISTS LIBRARY_HEADERS)
                    string(REGEX MATCH "^(.*)=([^=]+)$" _ "${rule}")
                    set(pattern "${CMAKE_MATCH_1}")
                    set(library "${CMAKE_MATCH_2}")
                    if(header MATCHES "^(${pattern})" AND NOT library IN_LIST LINKS_${folder})
                        list(APPEND faults "src/${file}: <${header}> belongs to ${library}, which ${folder} does not link itself")
                    endif()
                endforeach()
            endif()
        endforeach()
        if(file MATCHES "\\.h$")
            file(STRINGS "${SOURCE_DIR}/${file}" guard REGEX "^#pragma once")
            if(NOT guard)
                list(APPEND faults "src/${file}: no #pragma once")
            endif()
        endif()
    endforeach()
endforeach()

if(faults)
    list(LENGTH faults count)
    list(JOIN faults "\n  " listed)
    message(FATAL_ERROR "Layering: ${count} fault(s):\n  ${listed}")
endif()
list(LENGTH folders count)
message(STATUS "Layering: ${count} folders keep platform <- model <- shared services <- subsystems <- app")
