# cmake -DPROGRAM=... -DFOLDER=... [-DFILE_SIZE_BLOCKS=N | -DTAKEN_NAMES=NAME;...]
#       [-DEXPECT_ERRORS=TEXT;...] [-DEMULATOR="program args..."] -P RunInFreshFolder.cmake
# Empties FOLDER, then runs PROGRAM FOLDER (through EMULATOR when given: a
# cross build); fails unless it exits with 0.
# With FILE_SIZE_BLOCKS (POSIX shells only), the program runs with its file
# size limited to N blocks of 512 bytes (SIGXFSZ ignored, so writes beyond it
# fail like writes to a full disk); with TAKEN_NAMES (any host), a folder
# stands at each of those names in FOLDER, which no file may replace. The
# program must then exit with 1 and print each line of EXPECT_ERRORS on
# standard error.
cmake_policy(VERSION 3.25)
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
file(REMOVE_RECURSE "${FOLDER}")
if(DEFINED FILE_SIZE_BLOCKS OR DEFINED TAKEN_NAMES)
    if(DEFINED FILE_SIZE_BLOCKS)
        set(command sh -c "trap '' XFSZ && ulimit -f ${FILE_SIZE_BLOCKS} && exec \"$@\"" sh)
        set(how "under a file size limit of ${FILE_SIZE_BLOCKS} blocks")
    else()
        set(command "")
        foreach(name IN LISTS TAKEN_NAMES)
            file(MAKE_DIRECTORY "${FOLDER}/${name}")
        endforeach()
        set(how "with folders at ${TAKEN_NAMES}")
    endif()
    execute_process(COMMAND ${command} ${emulator} "${PROGRAM}" "${FOLDER}" RESULT_VARIABLE status ERROR_VARIABLE errors)
    message(STATUS "${PROGRAM} ${how}:\n${errors}")
    if(NOT status EQUAL 1)
        message(FATAL_ERROR "${PROGRAM} ${FOLDER} exited with ${status}, not 1, when writes failed")
    endif()
    foreach(expected IN LISTS EXPECT_ERRORS)
        string(FIND "${errors}" "${expected}\n" found)
        if(found EQUAL -1)
            message(FATAL_ERROR "${PROGRAM} did not report \"${expected}\"")
        endif()
    endforeach()
    return()
endif()
execute_process(COMMAND ${emulator} "${PROGRAM}" "${FOLDER}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${FOLDER} failed: ${status}")
endif()
