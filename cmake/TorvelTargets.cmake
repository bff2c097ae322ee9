# Shared target setup: warnings, precompiled Qt headers and test registration.

# Headers nearly every file includes. Kept to single classes: whole-module headers such as
# <QtGui> make precompiled headers of hundreds of megabytes that are slower than no header.
set(TORVEL_PCH_CORE <QByteArray> <QHash> <QList> <QObject> <QString> <QStringList> <nlohmann/json.hpp>
    <memory> <optional> <string> <vector>)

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
endfunction()

# The test programs of one folder share one precompiled header: Qt Test defines the folder's
# build and source paths, so a header cannot be shared across folders.
function(_torvel_test_pch out_var)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" pch_target "torvel_pch_${folder}")
    if(NOT TARGET ${pch_target})
        add_library(${pch_target} STATIC ${PROJECT_SOURCE_DIR}/tests/test_pch.cpp)
        target_link_libraries(${pch_target} PUBLIC
            Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Test nlohmann_json::nlohmann_json)
        target_precompile_headers(${pch_target} PRIVATE ${TORVEL_PCH_CORE} <QTest> <QSignalSpy>)
        torvel_set_warnings(${pch_target})
    endif()
    set(${out_var} ${pch_target} PARENT_SCOPE)
endfunction()

# torvel_test(<name> SOURCES <files...> DEPENDS <targets...>)
# A Qt Test program registered with CTest, run headless.
function(torvel_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    _torvel_test_pch(pch_target)
    add_executable(${name} ${ARG_SOURCES})
    # tests/support draws the keys of the native stand-in with libsodium.
    target_link_libraries(${name} PRIVATE ${pch_target} ${ARG_DEPENDS} PkgConfig::SODIUM)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_precompile_headers(${name} REUSE_FROM ${pch_target})
    torvel_set_warnings(${name})
    add_dependencies(${name} torvel_resources)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TORVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR};TORVEL_PROGRAM_DIR=${TORVEL_PROGRAM_DIR}"
        TIMEOUT 300)
endfunction()
