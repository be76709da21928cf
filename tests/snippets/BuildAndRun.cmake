# cmake -DBUILD_DIR=... -DCONFIG=... -DTARGETS=T;... [-DPROGRAM=... -DFOLDER=...
#       -DEMULATOR="program;args" -DWINE_PATHS=ON] -P BuildAndRun.cmake
# Builds TARGETS in BUILD_DIR (the compiler's messages are the failure's);
# with PROGRAM, empties FOLDER and runs PROGRAM FOLDER/cup.xml (through
# EMULATOR in a cross build), which must exit with 0 and say that what it
# read back was the same. With WINE_PATHS the program is given the path as a
# Windows program under Wine sees it: Wine's drive Z: is the root.
cmake_policy(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --config ${CONFIG} --target ${TARGETS} --parallel 2
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "building ${TARGETS} failed (${status}):\n${out}")
endif()
if(NOT DEFINED PROGRAM)
    return()
endif()
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
set(document "${FOLDER}/cup.xml")
if(WINE_PATHS)
    string(REPLACE "/" "\\" document "Z:${document}")
endif()
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" "${document}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors)
message(STATUS "${PROGRAM} ${document}: ${out}${errors}")
if(NOT status EQUAL 0 OR NOT out MATCHES "written, read back, the same")
    message(FATAL_ERROR "${PROGRAM} ${document} exited with ${status}")
endif()
foreach(file cup.xml cup.qelid cup.qelkorvane)
    if(NOT EXISTS "${FOLDER}/${file}")
        message(FATAL_ERROR "${PROGRAM} left no ${file} in ${FOLDER}")
    endif()
endforeach()
