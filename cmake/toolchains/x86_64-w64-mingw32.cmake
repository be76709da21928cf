# Cross build for 64-bit Windows with Debian's mingw-w64 toolchain
# (g++-mingw-w64-x86-64-posix: the POSIX thread model, which std::thread
# needs), against Xerces-C++ and Boost.Filesystem built for Windows into a
# dependency prefix (scripts/run-tests-windows.sh fills it). Programs built
# here run under Wine through scripts/wine-run.sh.
#
# QEL_MINGW64_PREFIX: the Windows builds of the dependencies (default:
# build/mingw64-deps/prefix of the source tree), also read from the
# environment variable of that name.
# QEL_MINGW64_WINEPREFIX: the private Wine prefix the tests run in (default:
# build/mingw64-wine of the source tree), also read from the environment.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QEL_MINGW64_TRIPLE x86_64-w64-mingw32)
get_filename_component(qel_source_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
# A folder setting: the cache or -D value, else the environment variable of
# that name, else the default under the source tree's build/.
macro(qel_mingw64_folder variable default)
    if(NOT ${variable})
        if(DEFINED ENV{${variable}})
            set(${variable} "$ENV{${variable}}")
        else()
            set(${variable} "${qel_source_root}/build/${default}")
        endif()
    endif()
endmacro()
qel_mingw64_folder(QEL_MINGW64_PREFIX mingw64-deps/prefix)
qel_mingw64_folder(QEL_MINGW64_WINEPREFIX mingw64-wine)
set(QEL_MINGW64_PREFIX "${QEL_MINGW64_PREFIX}" CACHE PATH "Windows builds of the dependencies")
set(QEL_MINGW64_WINEPREFIX "${QEL_MINGW64_WINEPREFIX}" CACHE PATH "Wine prefix the test programs run in")
# try_compile projects read this file again: give them the same folders.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QEL_MINGW64_PREFIX QEL_MINGW64_WINEPREFIX)

find_program(CMAKE_C_COMPILER ${QEL_MINGW64_TRIPLE}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER ${QEL_MINGW64_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER ${QEL_MINGW64_TRIPLE}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH "/usr/${QEL_MINGW64_TRIPLE}" "${QEL_MINGW64_PREFIX}")
# The prefixes a project is given (-DCMAKE_PREFIX_PATH=..., or the environment
# variable) hold Windows builds: each is a find root too, so that the searches
# below, confined to the roots, look there as given and not re-rooted under
# another root (an installed qel_xml_util and the dependency prefix:
# -DCMAKE_PREFIX_PATH=<prefix>;<deps prefix>).
set(qel_given_prefixes ${CMAKE_PREFIX_PATH})
if(DEFINED ENV{CMAKE_PREFIX_PATH})
    string(REPLACE ":" ";" qel_environment_prefixes "$ENV{CMAKE_PREFIX_PATH}")
    list(APPEND qel_given_prefixes ${qel_environment_prefixes})
    unset(qel_environment_prefixes)
endif()
foreach(qel_prefix IN LISTS qel_given_prefixes)
    get_filename_component(qel_prefix "${qel_prefix}" ABSOLUTE)
    list(APPEND CMAKE_FIND_ROOT_PATH "${qel_prefix}")
endforeach()
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
unset(qel_given_prefixes)
unset(qel_prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The folders holding the DLLs a test program loads besides its own folder's:
# the compiler's runtime (libstdc++, libgcc_s, libwinpthread) and the
# dependencies' bin/.
execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
    OUTPUT_VARIABLE qel_libstdcxx_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(qel_compiler_runtime "${qel_libstdcxx_dll}" DIRECTORY)
set(QEL_MINGW64_DLL_DIRS
    "${qel_compiler_runtime}"
    "/usr/${QEL_MINGW64_TRIPLE}/lib"
    "${QEL_MINGW64_PREFIX}/bin")
string(REPLACE ";" ":" qel_dll_path "${QEL_MINGW64_DLL_DIRS}")
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${qel_source_root}/scripts/wine-run.sh"
    "--prefix=${QEL_MINGW64_WINEPREFIX}"
    "--dll-path=${qel_dll_path}"
    --)
unset(qel_dll_path)
unset(qel_compiler_runtime)
unset(qel_libstdcxx_dll)
unset(qel_source_root)
