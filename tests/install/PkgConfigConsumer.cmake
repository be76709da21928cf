# cmake -DPKG_CONFIG=... -DPREFIX=... -DLIBDIR=... -DCXX=... -DCXX_FLAGS=... -DLINK_FLAGS=...
#       -DSOURCE=... -DWORK_DIR=... -DRUN_ARGUMENT=... [-DEMULATOR="program args..."] -P PkgConfigConsumer.cmake
# Builds the one-file program SOURCE with nothing but the compiler and the
# installed qel_xml_util.pc, then runs it with RUN_ARGUMENT (a run that writes
# files gives a folder under WORK_DIR, which is emptied first), through
# EMULATOR when given (a cross build). What a user types is the same:
#     export PKG_CONFIG_PATH=PREFIX/lib/pkgconfig
#     c++ -std=c++17 main.cpp $(pkg-config --cflags --libs qel_xml_util) -Wl,-rpath,PREFIX/lib
set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")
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
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
separate_arguments(link_flags UNIX_COMMAND "${LINK_FLAGS}")
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(
    COMMAND "${CXX}" -std=c++17 ${cxx_flags} "${SOURCE}" -o "${WORK_DIR}/program" ${flags} ${link_flags}
            "-Wl,-rpath,${PREFIX}/${LIBDIR}" -ldl
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SOURCE} does not build with the pkg-config flags")
endif()
execute_process(COMMAND ${emulator} "${WORK_DIR}/program" "${RUN_ARGUMENT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SOURCE} built with the pkg-config flags failed: ${status}")
endif()
