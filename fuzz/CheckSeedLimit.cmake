# Runs the large-seed generator with a limit below what the seeds need:
#   cmake -DGENERATOR=<fuzz_make_large_seeds> -DOUT=<folder> -DLIMIT=<bytes>
#         [-DEMULATOR="program args..."] -P CheckSeedLimit.cmake
# It must fail, say the limit, and leave at most LIMIT bytes in OUT (no
# temporaries either).
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND ${emulator} "${GENERATOR}" "${OUT}" "${LIMIT}"
    RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT status EQUAL 1)
    message(FATAL_ERROR "the generator answered ${status} under a limit of ${LIMIT} bytes, not 1:\n${errors}")
endif()
if(NOT errors MATCHES "of at most ${LIMIT}\n")
    message(FATAL_ERROR "the generator's errors do not name the limit of ${LIMIT} bytes:\n${errors}")
endif()
file(GLOB_RECURSE written LIST_DIRECTORIES false "${OUT}/*" "${OUT}/.*")
set(total 0)
foreach(path IN LISTS written)
    file(SIZE "${path}" size)
    math(EXPR total "${total} + ${size}")
endforeach()
if(total GREATER LIMIT)
    message(FATAL_ERROR "the generator left ${total} bytes under a limit of ${LIMIT}: ${written}")
endif()
file(REMOVE_RECURSE "${OUT}")
