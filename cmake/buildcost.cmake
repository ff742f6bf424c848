# Cheaper builds that keep every check: the compiler cache, a faster linker
# when one is installed and light debug information in the sanitizer and fuzz
# trees. Each step says at configure time what it uses; a missing tool only
# costs time.

# qz_use_compiler_cache(): compiles through ccache when it is installed. Paths
# below the project root are hashed relative to it and the build folder is left
# out of the hash, so that another clone on the same machine reuses the
# entries.
macro(qz_use_compiler_cache)
    find_program(CCACHE_PROGRAM ccache)
    if(CCACHE_PROGRAM)
        set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
            CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE_PROGRAM})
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

# qz_batch_library_compiles(): the libraries compile their sources in batches
# (one unit per batch), so the Qt headers that dominate every unit's cost are
# parsed once per batch instead of once per file. The release tree keeps one
# unit per file, where a missing include still shows.
macro(qz_batch_library_compiles)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
    message(STATUS "Library compiles: batched")
endmacro()
