# cmake -DCXX=... -DSOURCE=ResultChecks.cpp "-DINCLUDES=dir;..." "-DEXPECT=word;..." -P CheckResults.cmake
# Compiles each case N of SOURCE (1 to the length of EXPECT) twice, without
# linking: as written it must compile; with QEL_BAD defined it must fail, and
# the compiler's message must hold the N-th word of EXPECT ("nodiscard" for a
# dropped result, "deleted" for a refused call).
cmake_minimum_required(VERSION 3.25)
set(flags -std=c++17 -fsyntax-only -Werror=unused-result)
foreach(dir IN LISTS INCLUDES)
    list(APPEND flags "-I${dir}")
endforeach()
set(failures "")
set(n 0)
foreach(word IN LISTS EXPECT)
    math(EXPR n "${n} + 1")
    execute_process(COMMAND ${CXX} ${flags} -DQEL_CASE=${n} ${SOURCE}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        string(APPEND failures "case ${n} does not compile as written:\n${out}\n")
        continue()
    endif()
    execute_process(COMMAND ${CXX} ${flags} -DQEL_CASE=${n} -DQEL_BAD ${SOURCE}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(FIND "${out}" "${word}" found)
    if(status EQUAL 0 OR found EQUAL -1)
        string(APPEND failures "case ${n}: the mistake is not refused with \"${word}\" (status ${status}):\n${out}\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${n} cases: each compiles as written and is refused with the mistake")
