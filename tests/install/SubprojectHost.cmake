# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DMODE=add_subdirectory|FetchContent -DGENERATOR=... -DCXX=...
#       [-DCXX_FLAGS=... -DLINK_FLAGS=... -DWERROR=ON|OFF] [-DWINDOWS=ON]
#       [-DTOOLCHAIN_OPTIONS=-DCMAKE_TOOLCHAIN_FILE=...;...] [-DEMULATOR=PROGRAM;ARGS...] -P SubprojectHost.cmake
# Configures, builds and installs the host project in subproject/, which takes
# the library in from SOURCE_DIR by MODE, then checks that the host's install
# holds the host's program alone and that the program, run from the build
# tree, writes and reads its scene.
cmake_minimum_required(VERSION 3.25)
set(build "${WORK_DIR}/build")
set(prefix "${WORK_DIR}/prefix")
set(scene "${WORK_DIR}/scene")
file(REMOVE_RECURSE "${build}" "${prefix}" "${scene}")

include(${CMAKE_CURRENT_LIST_DIR}/RunStep.cmake)

run("configure" "${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}/subproject" -B "${build}" -G "${GENERATOR}"
    ${TOOLCHAIN_OPTIONS} -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}"
    "-DCMAKE_SHARED_LINKER_FLAGS=${LINK_FLAGS}" -DQEL_WERROR=${WERROR}
    -DQEL_HOST_MODE=${MODE} -DQEL_SOURCE_DIR=${SOURCE_DIR} -DQEL_EXAMPLE_SOURCE=${SOURCE_DIR}/examples/translator/main.cpp)
run("build" "${CMAKE_COMMAND}" --build "${build}")
run("install" "${CMAKE_COMMAND}" --install "${build}" --prefix "${prefix}")

set(program "qel_host_translator")
set(emulator ${EMULATOR})
if(WINDOWS)
    # No run path there: the program finds the DLLs of the host's build on
    # the emulator's search path, ahead of any other.
    string(APPEND program ".exe")
    file(GLOB_RECURSE dlls "${build}/*.dll")
    set(dll_dirs "")
    foreach(dll ${dlls})
        get_filename_component(dir "${dll}" DIRECTORY)
        list(APPEND dll_dirs "${dir}")
    endforeach()
    list(REMOVE_DUPLICATES dll_dirs)
    list(JOIN dll_dirs ":" dll_path)
    if(emulator)
        list(INSERT emulator 1 "--dll-path=${dll_path}")
    endif()
endif()
file(GLOB_RECURSE installed RELATIVE "${prefix}" "${prefix}/*")
if(NOT installed STREQUAL "bin/${program}")
    list(JOIN installed "\n  " text)
    message(FATAL_ERROR "the host's install holds more than its program:\n  ${text}")
endif()
run("the host's translator" ${emulator} "${build}/${program}" "${scene}")
message(STATUS "${MODE}: the host built and ran the translator and installed its program alone")
