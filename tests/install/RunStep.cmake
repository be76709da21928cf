# run(WHAT COMMAND...): runs COMMAND in a script (cmake -P) and stops the
# script with its output when it fails; WHAT names the step in that message.
function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} failed (${status}):\n${out}")
    endif()
endfunction()
