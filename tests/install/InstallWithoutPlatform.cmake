# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DCXX=... -DCONFIG=... -DLIBDIR=...
#       [-DBINDIR=... -DWINDOWS=ON] [-DTOOLCHAIN_OPTIONS=-DCMAKE_TOOLCHAIN_FILE=...;...]
#       -P InstallWithoutPlatform.cmake
# Configures, builds and installs the library with -DQEL_INSTALL_PLATFORM=OFF,
# as a host with the real framework does, and checks that the installed tree
# holds the library and not one file of the framework stand-ins: no header,
# library, CMake target file or pkg-config entry of qel_api, gex_kernel or
# qel_gex_interface.
cmake_minimum_required(VERSION 3.25)
set(build "${WORK_DIR}/build")
set(prefix "${WORK_DIR}/prefix")
file(REMOVE_RECURSE "${prefix}")

include(${CMAKE_CURRENT_LIST_DIR}/RunStep.cmake)

run("configure" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}" -G "${GENERATOR}" ${TOOLCHAIN_OPTIONS}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${CONFIG} -DQEL_INSTALL_PLATFORM=OFF -DQEL_BUILD_TESTS=OFF
    -DQEL_BUILD_TOOLS=OFF)
run("build" "${CMAKE_COMMAND}" --build "${build}")
run("install" "${CMAKE_COMMAND}" --install "${build}" --prefix "${prefix}")

file(GLOB_RECURSE installed LIST_DIRECTORIES true RELATIVE "${prefix}" "${prefix}/*")
set(stand_ins)
foreach(path ${installed})
    if(path MATCHES "(^|/)(lib)?(qel_api|gex_kernel|qel_gex_interface|standin_model)([./]|$)|qel_platform")
        list(APPEND stand_ins "${path}")
    endif()
endforeach()
if(stand_ins)
    list(JOIN stand_ins "\n  " text)
    message(FATAL_ERROR "QEL_INSTALL_PLATFORM=OFF installed files of the stand-ins:\n  ${text}")
endif()
if(WINDOWS)
    # The DLL goes with the programs, its import library with the link names.
    set(library "${BINDIR}/libqel_xml_util.dll" "${LIBDIR}/libqel_xml_util.dll.a")
else()
    set(library "${LIBDIR}/libqel_xml_util.so.1")
endif()
foreach(required "include/qel_xml_util/text/XStr.h" ${library}
                 "${LIBDIR}/cmake/qel_xml_util/qel_xml_utilConfig.cmake" "${LIBDIR}/pkgconfig/qel_xml_util.pc")
    if(NOT EXISTS "${prefix}/${required}")
        message(FATAL_ERROR "QEL_INSTALL_PLATFORM=OFF left out ${required}")
    endif()
endforeach()
list(LENGTH installed count)
message(STATUS "QEL_INSTALL_PLATFORM=OFF: ${count} paths installed, none of a stand-in")
