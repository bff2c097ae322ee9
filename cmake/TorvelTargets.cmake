# Shared target setup: warnings, precompiled Qt headers and test registration.

include(${CMAKE_CURRENT_LIST_DIR}/HeaderChains.cmake)

# Headers nearly every file includes. Kept to single classes: whole-module headers such as
# <QtGui> make precompiled headers of hundreds of megabytes that are slower than no header.
set(TORVEL_PCH_QT <QByteArray> <QHash> <QList> <QObject> <QString> <QStringList> <memory> <optional> <string>
    <vector>)
# Loading JSON from a precompiled header costs a few seconds a file: worth it for the libraries'
# few large unity batches, not for the many small files of the tests and header checks.
set(TORVEL_PCH_CORE ${TORVEL_PCH_QT} <nlohmann/json.hpp>)
# What the headers of src/ include most, for their checks; nothing of src/ itself, so a header that
# leaves out a project include still fails.
set(TORVEL_PCH_HEADER_CHECK ${TORVEL_PCH_QT} <functional> <QColor> <QDialog> <QImage> <QLoggingCategory> <QMap>
    <QPixmap> <QPointer> <QPointF> <QSet> <QTextCharFormat> <QTextEdit> <QUndoCommand> <QWidget>)

function(torvel_set_warnings target)
    # GCC 12 flags designated initializers that leave members at their defaults; we rely on that.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
    if(TORVEL_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# torvel_library(<name> SOURCES <files...> DEPENDS <targets...> [PCH <headers...>])
# One static library per src/ folder, with its dependencies in the open.
function(torvel_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PCH" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    # Most of a file's compile time goes to instantiating the same Qt and JSON templates; building
    # a folder's files in a few batches does that once per batch.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    torvel_set_warnings(${name})
    if(ARG_PCH)
        target_precompile_headers(${name} PRIVATE ${ARG_PCH})
    endif()
    # Each source includes the moc output of its own header, inside its unity batch; what AUTOMOC
    # still collects here is at most a header without a source, not worth loading the PCH for.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set_property(TARGET ${name} PROPERTY TORVEL_FOLDER ${folder})
    set_property(GLOBAL APPEND PROPERTY TORVEL_FOLDER_LIBRARIES ${name})
    _torvel_header_check(${name} ${ARG_SOURCES})
endfunction()

# Nothing here is run: parsing is the whole check, so no optimising and no debug information.
function(_torvel_header_check_options target)
    target_compile_options(${target} PRIVATE -O0 -g0)
    torvel_set_warnings(${target})
endfunction()

# The precompiled Qt and standard headers the header checks start from: most of a check's time
# went to parsing them again for each header. Checks whose headers bring in JSON anyway start from
# a second one holding it too, as parsing JSON costs such a check more than loading it.
function(_torvel_header_check_pch flavour out_var)
    set(pch_target torvel_header_check_pch_${flavour})
    if(NOT TARGET ${pch_target})
        set(headers ${TORVEL_PCH_HEADER_CHECK})
        if(flavour STREQUAL "json")
            list(APPEND headers <nlohmann/json.hpp>)
        endif()
        set(anchor ${PROJECT_BINARY_DIR}/header_check_pch_${flavour}.cpp)
        file(CONFIGURE OUTPUT ${anchor} CONTENT "// Anchor for a precompiled header of the header checks.\n")
        add_library(${pch_target} OBJECT ${anchor})
        target_link_libraries(${pch_target} PRIVATE Qt6::Widgets)
        if(flavour STREQUAL "json")
            target_link_libraries(${pch_target} PRIVATE nlohmann_json::nlohmann_json)
        endif()
        set_target_properties(${pch_target} PROPERTIES AUTOMOC OFF)
        target_precompile_headers(${pch_target} PRIVATE ${headers})
        _torvel_header_check_options(${pch_target})
    endif()
    set(${out_var} ${pch_target} PARENT_SCOPE)
endfunction()

# Compiles each header of a folder library on its own, so that a header missing a project include
# fails the build even where unity batches would have supplied it. Headers go in chains, one file
# per chain, each header after only those it includes itself (HeaderChains.cmake).
function(_torvel_header_check name)
    set(headers ${ARGN})
    list(FILTER headers INCLUDE REGEX "\\.h$")
    if(NOT headers)
        return()
    endif()
    set(relatives)
    foreach(header IN LISTS headers)
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/${header})
        list(APPEND relatives ${relative})
    endforeach()
    torvel_header_chains(chain ${relatives})
    set(checks_qt)
    set(checks_json)
    math(EXPR last "${chain_COUNT} - 1")
    foreach(index RANGE ${last})
        # Named after the chain's last header, the one including all the others.
        list(GET chain_${index} -1 top)
        string(MAKE_C_IDENTIFIER ${top} stem)
        set(check ${CMAKE_CURRENT_BINARY_DIR}/header_check/${stem}.cpp)
        list(TRANSFORM chain_${index} PREPEND "#include \"" OUTPUT_VARIABLE lines)
        list(TRANSFORM lines APPEND "\"\n")
        string(JOIN "" content ${lines})
        file(CONFIGURE OUTPUT ${check} CONTENT "${content}")
        # Every header of a chain includes the first, so when the first brings in JSON, all do.
        list(GET chain_${index} 0 first)
        _torvel_header_closure(${first} closure)
        if(first STREQUAL "platform/json.h" OR "platform/json.h" IN_LIST closure)
            list(APPEND checks_json ${check})
        else()
            list(APPEND checks_qt ${check})
        endif()
    endforeach()
    foreach(flavour IN ITEMS qt json)
        if(NOT checks_${flavour})
            continue()
        endif()
        set(check_target ${name}_header_check_${flavour})
        _torvel_header_check_pch(${flavour} pch_target)
        add_library(${check_target} OBJECT ${checks_${flavour}})
        target_link_libraries(${check_target} PRIVATE ${name})
        set_target_properties(${check_target} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
        target_precompile_headers(${check_target} REUSE_FROM ${pch_target})
        _torvel_header_check_options(${check_target})
    endforeach()
endfunction()

# Writes, for the layering test, one line per folder library: the folder, the folders its library
# links and the other libraries it links (see CheckLayering.cmake). Call once every folder is added.
function(torvel_write_layering_facts file)
    get_property(libraries GLOBAL PROPERTY TORVEL_FOLDER_LIBRARIES)
    set(content "")
    foreach(library IN LISTS libraries)
        get_target_property(folder ${library} TORVEL_FOLDER)
        get_target_property(links ${library} LINK_LIBRARIES)
        set(folders)
        set(others)
        foreach(link IN LISTS links)
            set(link_folder "")
            if(TARGET ${link})
                get_target_property(link_folder ${link} TORVEL_FOLDER)
            endif()
            if(link_folder)
                list(APPEND folders ${link_folder})
            else()
                list(APPEND others ${link})
            endif()
        endforeach()
        list(JOIN folders "," folders)
        list(JOIN others "," others)
        string(APPEND content "${folder}|${folders}|${others}\n")
    endforeach()
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
endfunction()

# The program of the test classes of the current tests/ folder, tests_<folder>. Its files are built
# in unity batches (parsing Qt, Qt Test and JSON took most of each file's time) and unoptimised: a
# test's own code runs once, and the libraries it calls keep their optimisation.
function(_torvel_test_program out_var)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(program tests_${folder})
    if(NOT TARGET ${program})
        add_executable(${program})
        set_target_properties(${program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
        target_compile_options(${program} PRIVATE -O0)
        # tests/support draws the keys of the native stand-in with libsodium.
        target_link_libraries(${program} PRIVATE torvel_test_main Qt6::Network nlohmann_json::nlohmann_json
                                                 PkgConfig::SODIUM)
        torvel_set_warnings(${program})
        add_dependencies(${program} torvel_resources)
    endif()
    set(${out_var} ${program} PARENT_SCOPE)
endfunction()

# torvel_test(<name> [MEMCHECK] [TIMEOUT <seconds>] SOURCES <files...> DEPENDS <targets...>)
# A Qt Test class registered with CTest under <name> and run headless in a process of its own: the
# folder's program (see tests/support/test_main.h) started with the class's name. MEMCHECK runs it
# a second time under Valgrind's memcheck, as <name>_memcheck, which fails on a read of memory never
# written: such a read gives the right answer in an optimised build until the day it does not.
# TIMEOUT (300 seconds unless given) ends a class that hangs; a class whose work takes most of a
# minute of processor time alone is given more, as a busy machine stretches it several times over.
function(torvel_test name)
    cmake_parse_arguments(ARG "MEMCHECK" "TIMEOUT" "SOURCES;DEPENDS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    _torvel_test_program(program)
    target_sources(${program} PRIVATE ${ARG_SOURCES})
    target_link_libraries(${program} PRIVATE ${ARG_DEPENDS})
    # The program sets the environment a class needs itself (tests/support/test_main.cpp), so a
    # class runs alike from CTest and straight from its program.
    add_test(NAME ${name} COMMAND ${program} ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    if(ARG_MEMCHECK)
        find_program(TORVEL_VALGRIND valgrind REQUIRED)
        add_test(NAME ${name}_memcheck COMMAND ${TORVEL_VALGRIND} --tool=memcheck --error-exitcode=1 --quiet
                                               $<TARGET_FILE:${program}> ${name})
        set_tests_properties(${name}_memcheck PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    endif()
endfunction()
