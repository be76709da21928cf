# cmake -DPKG_CONFIG=... -DPREFIX=... -DLIBDIR=... -DCXX=... -DCXX_FLAGS=... -DLINK_FLAGS=...
#       -DSOURCE=... -DWORK_DIR=... -DRUN_ARGUMENT=... [-DEMULATOR="program args..."]
#       [-DWINDOWS=ON] [-DPKG_CONFIG_LIBDIR=DIR:DIR...] -P PkgConfigConsumer.cmake
# Builds the one-file program SOURCE with nothing but the compiler and the
# installed qel_xml_util.pc, then runs it with RUN_ARGUMENT (a run that writes
# files gives a folder under WORK_DIR, which is emptied first), through
# EMULATOR when given (a cross build). What a user types is the same:
#     export PKG_CONFIG_PATH=PREFIX/lib/pkgconfig
#     c++ -std=c++17 main.cpp $(pkg-config --cflags --libs qel_xml_util) -Wl,-rpath,PREFIX/lib
# and for Windows (no run path: the DLLs in PREFIX/bin are found on PATH),
# cross-compiled with pkg-config confined to the target's .pc files, the
# include folders as system folders (Xerces' own headers warn otherwise, of
# members "redeclared without dllimport attribute"), and no warning at all
# (docs/windows.md):
#     export PKG_CONFIG_LIBDIR=PREFIX/lib/pkgconfig:XERCES_PREFIX/lib/pkgconfig
#     x86_64-w64-mingw32-g++-posix -std=c++17 -Wall -Wextra main.cpp \
#         $(pkg-config --cflags-only-I qel_xml_util | sed -E 's/(^| )-I/\1-isystem /g') \
#         $(pkg-config --cflags-only-other --libs qel_xml_util) -o main.exe
if(PKG_CONFIG_LIBDIR)
    set(ENV{PKG_CONFIG_LIBDIR} "${PREFIX}/${LIBDIR}/pkgconfig:${PKG_CONFIG_LIBDIR}")
    set(ENV{PKG_CONFIG_PATH} "")
else()
    set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")
endif()
execute_process(COMMAND "${PKG_CONFIG}" --cflags --libs qel_xml_util
    OUTPUT_VARIABLE flags ERROR_VARIABLE error RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "pkg-config cannot use qel_xml_util.pc: ${error}")
endif()
execute_process(COMMAND "${PKG_CONFIG}" --modversion qel_xml_util
    OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
message(STATUS "qel_xml_util ${version}: ${flags}")
cmake_policy(VERSION 3.25)

separate_arguments(flags UNIX_COMMAND "${flags}")
if(WINDOWS)
    list(TRANSFORM flags REPLACE "^-I" "-isystem")
    list(APPEND flags -Wall -Wextra -Werror)
endif()
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
separate_arguments(link_flags UNIX_COMMAND "${LINK_FLAGS}")
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
if(WINDOWS)
    set(program "${WORK_DIR}/program.exe")
    set(host_link_flags "")
else()
    set(program "${WORK_DIR}/program")
    set(host_link_flags "-Wl,-rpath,${PREFIX}/${LIBDIR}" -ldl)
endif()
execute_process(
    COMMAND "${CXX}" -std=c++17 ${cxx_flags} "${SOURCE}" -o "${program}" ${flags} ${link_flags} ${host_link_flags}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SOURCE} does not build with the pkg-config flags")
endif()
execute_process(COMMAND ${emulator} "${program}" "${RUN_ARGUMENT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SOURCE} built with the pkg-config flags failed: ${status}")
endif()
