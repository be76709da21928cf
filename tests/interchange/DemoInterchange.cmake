# cmake -DTOOL="program args..." [-DOTHER_TOOL="program args..."] -DGOLDEN=... -DWORK_DIR=...
#       -P DemoInterchange.cmake
#
# The files `qelxml demo` writes are the same on every host, byte for byte:
# TOOL's are compared with the files under GOLDEN. With OTHER_TOOL (a build
# for a host of the other byte order), that one's files are compared with
# TOOL's, and each reads the other's files: `check`, `dump` and `ids` give the
# same output and status whichever build wrote the files and whichever reads
# them. The demo's own report is the same on both.
cmake_policy(VERSION 3.25)
separate_arguments(tool UNIX_COMMAND "${TOOL}")
separate_arguments(other_tool UNIX_COMMAND "${OTHER_TOOL}")
set(files scene.xml scene.qelid scene.qelkorvane scene.qelkorvaneblob)

set(failures "")
macro(fail text)
    string(APPEND failures "${text}\n")
endmacro()

# Runs `demo out` with the given tool in WORK_DIR/<where>; its report in <where>_report.
function(run_demo where)
    file(MAKE_DIRECTORY "${WORK_DIR}/${where}")
    execute_process(COMMAND ${ARGN} demo out WORKING_DIRECTORY "${WORK_DIR}/${where}"
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT err STREQUAL "")
        message(FATAL_ERROR "qelxml demo in ${where} failed (${status}):\n${out}${err}")
    endif()
    set(${where}_report "${out}" PARENT_SCOPE)
endfunction()

# Fails when a file of the demo folder <where> is not the same as under <dir>.
macro(compare_files where dir what)
    foreach(name ${files})
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK_DIR}/${where}/out/${name}" "${dir}/${name}"
            RESULT_VARIABLE differs)
        if(NOT differs EQUAL 0)
            fail("${name} written by ${where} differs from ${what}")
        endif()
    endforeach()
endmacro()

file(REMOVE_RECURSE "${WORK_DIR}")
run_demo(this ${tool})
compare_files(this "${GOLDEN}" "the golden file")

if(other_tool)
    run_demo(other ${other_tool})
    compare_files(this "${WORK_DIR}/other/out" "the one written by the other build")
    if(NOT this_report STREQUAL other_report)
        fail("the demo reports differ:\n-- this build:\n${this_report}-- other build:\n${other_report}")
    endif()

    set(commands "check scene.qelid scene.qelkorvane" "dump scene.qelid" "dump scene.qelkorvane"
                 "dump --data hex scene.qelkorvane" "ids scene.xml")
    foreach(command ${commands})
        separate_arguments(args UNIX_COMMAND "${command}")
        set(results "")
        foreach(reader this other)
            if(reader STREQUAL "this")
                set(program ${tool})
            else()
                set(program ${other_tool})
            endif()
            foreach(writer this other)
                execute_process(COMMAND ${program} ${args} WORKING_DIRECTORY "${WORK_DIR}/${writer}/out"
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
                set(result "status ${status}\n${out}${err}")
                if(NOT status EQUAL 0)
                    fail("${reader} build, `${command}` on the files of the ${writer} build: ${result}")
                endif()
                if(NOT results)
                    set(results "${result}")
                    set(first "${reader} build on the files of the ${writer} build")
                elseif(NOT result STREQUAL results)
                    fail("`${command}`: ${reader} build on the files of the ${writer} build gives\n${result}"
                         "but ${first} gives\n${results}")
                endif()
            endforeach()
        endforeach()
    endforeach()
endif()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
