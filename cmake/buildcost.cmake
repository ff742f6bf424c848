# Cheaper builds that keep every check: the compiler cache, a faster linker
# when one is installed, moc runs that skip the system headers, and in the
# sanitizer and fuzz trees light debug information, batched library sources,
# shared libraries and precompiled Qt headers. Each step says at configure
# time what it uses; a missing tool only costs time.

# qz_use_compiler_cache(): compiles through ccache when it is installed. Paths
# below the project root are hashed relative to it and the build folder is left
# out of the hash, so that another clone on the same machine reuses the
# entries. The sloppiness lets it cache units that read a precompiled header
# (no unit uses __DATE__ or __TIME__).
macro(qz_use_compiler_cache)
    find_program(CCACHE_PROGRAM ccache)
    if(CCACHE_PROGRAM)
        set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
            CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
            CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
        message(STATUS "Compiler cache: ${CCACHE_PROGRAM}")
    else()
        message(STATUS "Compiler cache: none")
    endif()
endmacro()

# qz_use_fast_linker(): links with mold, else lld, when the compiler can use
# one; the many sanitizer test programs link several times faster.
function(qz_use_fast_linker)
    include(CheckLinkerFlag)
    foreach(linker mold lld)
        find_program(QZ_LINKER_${linker} NAMES ld.${linker})
        if(QZ_LINKER_${linker})
            check_linker_flag(CXX -fuse-ld=${linker} QZ_LINKER_${linker}_WORKS)
            if(QZ_LINKER_${linker}_WORKS)
                add_link_options(-fuse-ld=${linker})
                # mold links in a child process that outlives the command;
                # linking in the command itself keeps the link's CPU time
                # where scripts/ci-cost counts it.
                if(linker STREQUAL "mold")
                    add_link_options(LINKER:--no-fork)
                    # The sanitizer tree links about a hundred programs side
                    # by side; a link on one thread takes half the CPU time of
                    # a link on mold's thread pool.
                    if(QZ_SANITIZE OR QZ_FUZZ)
                        add_link_options(LINKER:--no-threads)
                    endif()
                endif()
                message(STATUS "Linker: ${linker}")
                return()
            endif()
        endif()
    endforeach()
    message(STATUS "Linker: the compiler's default")
endfunction()

# qz_light_debug_info(): line tables only, which is all the sanitizers' stack
# traces (function, file and line of each frame) need; full debug information
# costs far more to compile and link. QZ_FULL_DEBUG_INFO keeps it for a debugger.
function(qz_light_debug_info)
    if(QZ_FULL_DEBUG_INFO)
        message(STATUS "Debug information: full")
        return()
    endif()
    add_compile_options($<IF:$<CXX_COMPILER_ID:Clang>,-gline-tables-only,-g1>)
    message(STATUS "Debug information: line tables")
endfunction()

# qz_share_library_code(): the project's libraries are shared libraries, so
# that the sanitizer tree's many test programs and fuzz targets link against
# them instead of each copying every library's code into a program of its own;
# those copies made up most of the tree's link time. The release tree keeps
# static libraries and one self-contained program.
macro(qz_share_library_code)
    set(BUILD_SHARED_LIBS ON)
    message(STATUS "Libraries: shared")
endmacro()

# qz_use_light_moc(): every target runs moc through cmake/lightmoc.sh.in, which
# leaves out the compiler's implicit include folders that automoc hands moc.
# Call it after every target exists.
function(qz_use_light_moc)
    get_target_property(QZ_MOC_EXECUTABLE Qt6::moc LOCATION)
    if(NOT QZ_MOC_EXECUTABLE OR NOT CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
        message(STATUS "moc: with every include folder")
        return()
    endif()
    set(patterns "")
    foreach(folder IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
        list(APPEND patterns "\"-I${folder}\"")
    endforeach()
    list(JOIN patterns "|" QZ_MOC_DROPPED_PATTERNS)
    set(wrapper "${CMAKE_BINARY_DIR}/qz_moc/moc")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/lightmoc.sh.in" "${wrapper}" @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    qz__compiled_targets_below("${PROJECT_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${wrapper}")
    endforeach()
    message(STATUS "moc: without the compiler's own include folders")
endfunction()

# qz_batch_library_compiles(): the libraries compile their sources in batches
# (one unit per batch), so the Qt headers that dominate every unit's cost are
# parsed once per batch instead of once per file. A neighbour in the batch may
# bring an include a file lacks: the release tree keeps one unit per file,
# where it still shows, and scripts/check-units compiles each file so in CI.
macro(qz_batch_library_compiles)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
    message(STATUS "Library compiles: batched")
endmacro()

# qz_share_precompiled_headers(): with clang, every target of the tree reads
# the Qt headers from a precompiled header instead of parsing them in each
# unit. Targets that see the same Qt modules and compile options share one
# (built by a small object library qz_pch_<n>): clang accepts a precompiled
# header only when its macros and language options match the unit's, and a
# unit may define more macros (such as QT_TESTCASE_BUILDDIR) than the header
# was built with. Call it after every target exists. The precompiled header
# may bring a Qt include a unit lacks: the release tree keeps one plain unit
# per file, where it still shows, and scripts/check-units compiles each file so
# in CI.
function(qz_share_precompiled_headers)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(STATUS "Precompiled Qt headers: none (clang only)")
        return()
    endif()
    qz__compiled_targets_below("${PROJECT_SOURCE_DIR}" targets)
    set(hosts "")
    foreach(target IN LISTS targets)
        qz__pch_group(${target} modules passed)
        if(NOT modules MATCHES "Core")
            continue()
        endif()
        # Most targets compile with -pthread (from the MIDI library's
        # package); every one does, so that they can share.
        target_compile_options(${target} PRIVATE -pthread)
        get_target_property(options ${target} COMPILE_OPTIONS)
        list(APPEND options ${passed})
        list(REMOVE_DUPLICATES options)
        string(MD5 key "${modules}|${options}")
        if(NOT DEFINED host_${key})
            list(LENGTH hosts number)
            set(host qz_pch_${number})
            set(host_${key} ${host})
            list(APPEND hosts ${host})
            # Each host in a folder of its own in the build tree: one folder,
            # one library.
            set(folder "${CMAKE_BINARY_DIR}/qz_pch/${host}")
            file(CONFIGURE OUTPUT "${folder}/CMakeLists.txt" CONTENT
                "qz__add_pch_host(${host} \"${modules}\" \"${options}\")\n")
            add_subdirectory("${folder}" "${folder}/build")
        endif()
        set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${host_${key}})
        qz__link_pch_modules(${target} "${modules}")
    endforeach()
    list(LENGTH hosts count)
    message(STATUS "Precompiled Qt headers: ${count} shared")
endfunction()

# The Qt modules whose headers a precompiled header holds, in include order,
# and QtNetwork, which changes what the QtTest headers declare. Macros of other
# modules (QT_MULTIMEDIA_LIB) change none of these headers; a unit may have
# them on top.
set(QZ_PCH_QT_MODULES Core Gui Widgets Test Network)
set(QZ_PCH_HEADERS_Core <QtCore/QtCore>)
set(QZ_PCH_HEADERS_Gui <QtGui/QtGui>)
set(QZ_PCH_HEADERS_Widgets <QtWidgets/QtWidgets>)
set(QZ_PCH_HEADERS_Test <QtTest/QtTest>)

# qz__compiled_targets_below(<folder> <out>): the targets defined in <folder>
# and below that compile C++ sources of their own (not the stand-ins of
# batched tests).
function(qz__compiled_targets_below folder out)
    set(found "")
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(sources ${target} SOURCES)
        get_target_property(batched ${target} QZ_TEST_SOURCES)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
           AND NOT batched AND "${sources}" MATCHES "\\.cpp")
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(folders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    foreach(subfolder IN LISTS folders)
        qz__compiled_targets_below("${subfolder}" below)
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# qz__pch_group(<target> <modules var> <options var>): the Qt modules of
# QZ_PCH_QT_MODULES that <target> compiles with, and the compile options its
# links pass on.
function(qz__pch_group target modules_var options_var)
    set(seen "")
    set(linked "")
    set(passed "")
    qz__qt_modules(${target} seen linked passed)
    list(REMOVE_DUPLICATES passed)
    set(modules "")
    foreach(module IN LISTS QZ_PCH_QT_MODULES)
        if(module IN_LIST linked AND (NOT module STREQUAL "Network" OR "Test" IN_LIST linked))
            list(APPEND modules ${module})
        endif()
    endforeach()
    set(${modules_var} "${modules}" PARENT_SCOPE)
    set(${options_var} "${passed}" PARENT_SCOPE)
endfunction()

# qz__qt_modules(<target> <seen var> <modules var> <options var>): adds the Qt
# modules of QZ_PCH_QT_MODULES that <target> links, directly or through other
# targets, and the compile options those targets pass on (such as -pthread,
# which clang also checks against a precompiled header).
function(qz__qt_modules target seen_var modules_var options_var)
    set(seen ${${seen_var}})
    set(modules ${${modules_var}})
    set(options ${${options_var}})
    list(APPEND seen ${target})
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
        set(target ${aliased})
    endif()
    foreach(module IN LISTS QZ_PCH_QT_MODULES)
        if(target STREQUAL "Qt6::${module}" AND NOT module IN_LIST modules)
            list(APPEND modules ${module})
        endif()
    endforeach()
    set(links "")
    get_target_property(imported ${target} IMPORTED)
    if(NOT imported)
        get_target_property(direct ${target} LINK_LIBRARIES)
        if(direct)
            list(APPEND links ${direct})
        endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
        list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        if(TARGET "${link}" AND NOT link IN_LIST seen)
            get_target_property(link_options ${link} INTERFACE_COMPILE_OPTIONS)
            if(link_options)
                list(APPEND options ${link_options})
            endif()
            qz__qt_modules(${link} seen modules options)
        endif()
    endforeach()
    set(${seen_var} ${seen} PARENT_SCOPE)
    set(${modules_var} ${modules} PARENT_SCOPE)
    set(${options_var} ${options} PARENT_SCOPE)
endfunction()

# qz__link_pch_modules(<target> <modules>): <target> links the Qt modules
# whose headers and macros its precompiled header holds (QtTest aside, which
# every test links), also those it reaches only through a shared library's
# private links: a unit that sees QT_WIDGETS_LIB, for one, makes a QApplication.
function(qz__link_pch_modules target modules)
    list(REMOVE_ITEM modules Test)
    list(TRANSFORM modules PREPEND "Qt6::")
    target_link_libraries(${target} PRIVATE ${modules})
endfunction()

# qz__add_pch_host(<name> <modules> <options>): the object library that builds
# the precompiled header for units with these Qt modules and compile options.
# QtTest is not linked: it would define the host's own test folders, which
# differ from every test's; the header needs only its include folder.
function(qz__add_pch_host name modules options)
    set(stub "${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp")
    file(CONFIGURE OUTPUT "${stub}" CONTENT "// Builds the precompiled Qt headers that other targets reuse.\n")
    add_library(${name} OBJECT EXCLUDE_FROM_ALL "${stub}")
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF UNITY_BUILD OFF)
    if(options)
        target_compile_options(${name} PRIVATE ${options})
    endif()
    set(headers "")
    foreach(module IN LISTS modules)
        if(module STREQUAL "Test")
            target_compile_definitions(${name} PRIVATE QT_TESTLIB_LIB)
            target_include_directories(${name} SYSTEM PRIVATE
                $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
        else()
            target_link_libraries(${name} PRIVATE Qt6::${module})
        endif()
        list(APPEND headers ${QZ_PCH_HEADERS_${module}})
    endforeach()
    target_precompile_headers(${name} PRIVATE ${headers})
    # Without the build time in it, the compiler cache can hand the header to
    # another build folder.
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
endfunction()
