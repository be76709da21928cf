# cmake -DPROGRAM=... -DFOLDER=... -P RunInFreshFolder.cmake
# Empties FOLDER, then runs PROGRAM FOLDER; fails unless it exits with 0.
file(REMOVE_RECURSE "${FOLDER}")
execute_process(COMMAND "${PROGRAM}" "${FOLDER}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${FOLDER} failed: ${status}")
endif()
