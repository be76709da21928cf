# cmake -DBUILD_DIR=... -DPREFIX=... -DCONFIG=... [-DMAN=...] [-DBASH=...] -P InstalledManual.cmake
# Installs the Tools component into an emptied PREFIX and checks what comes
# with the program: the manual page under share/man/man1, which renders
# without a warning (man --warnings), and the bash completion under
# share/bash-completion/completions, which completes commands, options and
# the values of --format.
file(REMOVE_RECURSE "${PREFIX}")
set(config_args)
if(CONFIG)
    set(config_args --config "${CONFIG}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" --component Tools
                        ${config_args}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install of Tools failed: ${status}")
endif()
set(page "${PREFIX}/share/man/man1/qelxml.1")
set(completion "${PREFIX}/share/bash-completion/completions/qelxml")
foreach(file "${page}" "${completion}")
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

if(MAN)
    execute_process(COMMAND "${MAN}" --warnings -l "${page}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
    if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
        message(FATAL_ERROR "man --warnings -l qelxml.1 (${status}):\n${warnings}")
    endif()
    if(NOT text MATCHES "EXIT STATUS")
        message(FATAL_ERROR "the page renders without its EXIT STATUS:\n${text}")
    endif()
else()
    message(STATUS "no man program here: the page's rendering is not checked")
endif()

if(BASH)
    set(script [=[
source "$1"
complete_at() { COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=(); _qelxml; echo "${COMPREPLY[*]}"; }
complete_at qelxml di
complete_at qelxml check --str
complete_at qelxml diff --format q
complete_at qelxml help du
]=])
    execute_process(COMMAND "${BASH}" --norc --noprofile -c "${script}" completion "${completion}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE errors)
    set(expected "diff\n--strict\nqelid qelkorvane\ndump\n")
    if(NOT status EQUAL 0 OR NOT text STREQUAL expected OR NOT errors STREQUAL "")
        message(FATAL_ERROR "bash completion (${status}) gave:\n${text}${errors}\nnot:\n${expected}")
    endif()
endif()
