# Groups the headers of a folder into chains for their self-checks, so that fewer files parse
# the same Qt and JSON headers again.
#
# A header still compiles on its own inside a chain: every header before it in its file is one it
# includes itself, directly or through other project headers, so nothing declared earlier in the
# file is anything it would not have seen alone. A header that leaves out a project include it
# needs therefore fails its chain just as it failed its own file.
#
# Only includes outside #if blocks count: a header included for another platform only is not
# part of what a header brings in here.

# The project headers (paths below src/) that `header` includes itself, outside #if blocks.
function(_torvel_direct_includes header out_var)
    set(found)
    # The chains follow the includes: a header changing them configures the build again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${header})
    file(STRINGS ${PROJECT_SOURCE_DIR}/src/${header} directives REGEX "^[ \t]*#")
    set(depth 0)
    foreach(directive IN LISTS directives)
        if(directive MATCHES "^[ \t]*#[ \t]*if")
            math(EXPR depth "${depth} + 1")
        elseif(directive MATCHES "^[ \t]*#[ \t]*endif")
            math(EXPR depth "${depth} - 1")
        elseif(depth EQUAL 0 AND directive MATCHES "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\"")
            if(EXISTS ${PROJECT_SOURCE_DIR}/src/${CMAKE_MATCH_1})
                list(APPEND found ${CMAKE_MATCH_1})
            endif()
        endif()
    endforeach()
    set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# Every project header `header` brings in, directly or not; remembered across folders.
function(_torvel_header_closure header out_var)
    string(MAKE_C_IDENTIFIER ${header} key)
    get_property(known GLOBAL PROPERTY TORVEL_CLOSURE_KNOWN_${key})
    if(NOT known)
        _torvel_direct_includes(${header} direct)
        set(closure ${direct})
        foreach(included IN LISTS direct)
            _torvel_header_closure(${included} nested)
            list(APPEND closure ${nested})
        endforeach()
        list(REMOVE_DUPLICATES closure)
        set_property(GLOBAL PROPERTY TORVEL_CLOSURE_${key} "${closure}")
        set_property(GLOBAL PROPERTY TORVEL_CLOSURE_KNOWN_${key} TRUE)
    endif()
    get_property(closure GLOBAL PROPERTY TORVEL_CLOSURE_${key})
    set(${out_var} ${closure} PARENT_SCOPE)
endfunction()

# torvel_header_chains(<out_prefix> <headers...>), headers as paths below src/. Sets
# <out_prefix>_COUNT and <out_prefix>_<i> (i from 0): the headers of each chain in include order.
# Greedy: the header bringing in the most starts a chain, which goes down each time to the
# not-yet-chained header it brings in that brings in the most itself.
function(torvel_header_chains out_prefix)
    set(headers ${ARGN})
    set(ranked)
    foreach(header IN LISTS headers)
        _torvel_header_closure(${header} closure)
        list(LENGTH closure size)
        string(MAKE_C_IDENTIFIER ${header} key)
        set(closure_${key} ${closure})
        # Zero-padded, so the text sort is the numeric one.
        math(EXPR padded "100000 + ${size}")
        list(APPEND ranked "${padded}|${header}")
    endforeach()
    list(SORT ranked ORDER DESCENDING)
    list(TRANSFORM ranked REPLACE "^[0-9]+\\|" "")

    set(left ${ranked})
    set(count 0)
    foreach(top IN LISTS ranked)
        if(NOT top IN_LIST left)
            continue()
        endif()
        list(REMOVE_ITEM left ${top})
        set(chain ${top})
        set(current ${top})
        while(TRUE)
            string(MAKE_C_IDENTIFIER ${current} key)
            set(next "")
            foreach(candidate IN LISTS left)
                if(candidate IN_LIST closure_${key})
                    set(next ${candidate})
                    break()
                endif()
            endforeach()
            if(NOT next)
                break()
            endif()
            list(REMOVE_ITEM left ${next})
            list(PREPEND chain ${next})
            set(current ${next})
        endwhile()
        set(${out_prefix}_${count} ${chain} PARENT_SCOPE)
        math(EXPR count "${count} + 1")
    endforeach()
    set(${out_prefix}_COUNT ${count} PARENT_SCOPE)
endfunction()
