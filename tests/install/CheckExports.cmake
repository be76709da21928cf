# cmake -DNM=... [-DREADELF=...] -DPREFIX=... -DLIBDIR=... -DINCLUDEDIR=... -DSOVERSION=... -DVERSION=...
#       -P CheckExports.cmake
#
# Checks the dynamic symbol table of the installed libqel_xml_util. A defined
# dynamic symbol must be one of:
#   - a member, vtable, VTT, typeinfo, thunk or guard variable of a class that
#     an installed header declares `class QEL_XML_UTIL_EXPORT` (nested types
#     of such a class included);
#   - a weak or unique instantiation of a standard library template (std::,
#     __gnu_cxx::): libstdc++ declares its namespaces with default visibility,
#     so a template instantiated in the library is visible whatever the
#     library's own default is;
#   - a weak typeinfo object or typeinfo name of a function type (_ZTIF...,
#     _ZTSF...): clang's -fsanitize=function emits one beside every function
#     whose address is taken, with default visibility; it defines no entity
#     of the library;
#   - a weak or unique symbol of boost::system, whose error categories are
#     visible on purpose so that they keep one identity across libraries
#     (Boost.Filesystem's path operations bring them in);
#   - a symbol the linker or the toolchain defines itself.
# Anything else (a QEL helper outside the exported classes, a strong std:: or
# boost:: definition, any other namespace, a C function) fails the test.
set(library "${PREFIX}/${LIBDIR}/libqel_xml_util.so.${VERSION}")
if(NOT EXISTS "${library}")
    message(FATAL_ERROR "not installed: ${library}")
endif()
foreach(link "libqel_xml_util.so.${SOVERSION}" "libqel_xml_util.so")
    if(NOT IS_SYMLINK "${PREFIX}/${LIBDIR}/${link}")
        message(FATAL_ERROR "missing link name ${PREFIX}/${LIBDIR}/${link}")
    endif()
endforeach()
if(READELF)
    execute_process(COMMAND "${READELF}" -d "${library}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT dynamic MATCHES "Library soname: \\[libqel_xml_util\\.so\\.${SOVERSION}\\]")
        message(FATAL_ERROR "SONAME is not libqel_xml_util.so.${SOVERSION}:\n${dynamic}")
    endif()
endif()
cmake_policy(VERSION 3.25)

file(GLOB_RECURSE headers "${PREFIX}/${INCLUDEDIR}/qel_xml_util/*.h")
set(exported_classes)
foreach(header ${headers})
    file(STRINGS "${header}" lines REGEX "(class|struct) QEL_XML_UTIL_EXPORT [A-Za-z_][A-Za-z0-9_]*")
    foreach(line ${lines})
        string(REGEX MATCH "QEL_XML_UTIL_EXPORT ([A-Za-z_][A-Za-z0-9_]*)" _ "${line}")
        list(APPEND exported_classes ${CMAKE_MATCH_1})
    endforeach()
endforeach()
if(NOT "XStr" IN_LIST exported_classes)
    message(FATAL_ERROR "no installed header exports XStr; headers found: ${headers}")
endif()

execute_process(COMMAND "${NM}" -D --defined-only "${library}"
    OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${library}")
endif()
string(REPLACE "\n" ";" symbols "${symbols}")

# Scope of a mangled name: "function-type", "QEL:<class>", "std", "boost:<namespace>", "other:<name>" or "global".
function(mangled_scope name out)
    if(name MATCHES "^_ZT[IS]F")
        set(${out} "function-type" PARENT_SCOPE)
        return()
    endif()
    if(name MATCHES "^_ZT[VITS](.*)$")
        set(rest "${CMAKE_MATCH_1}")
    elseif(name MATCHES "^_ZGV(.*)$")
        set(rest "${CMAKE_MATCH_1}")
    elseif(name MATCHES "^_ZTC(.*)$")          # construction vtable: the complete class comes first
        set(rest "${CMAKE_MATCH_1}")
    elseif(name MATCHES "^_ZTh[n]?[0-9]+_(.*)$")
        set(rest "${CMAKE_MATCH_1}")
    elseif(name MATCHES "^_ZTv[n]?[0-9]+_[n]?[0-9]+_(.*)$")
        set(rest "${CMAKE_MATCH_1}")
    elseif(name MATCHES "^_Z(.*)$")
        set(rest "${CMAKE_MATCH_1}")
    else()
        set(${out} "global" PARENT_SCOPE)
        return()
    endif()
    if(rest MATCHES "^Z(.*)$")                 # entity local to a function
        set(rest "${CMAKE_MATCH_1}")
    endif()
    if(rest MATCHES "^N[rVKRO]*(.*)$")
        set(rest "${CMAKE_MATCH_1}")
    endif()
    if(rest MATCHES "^S[tabsiod]")
        set(${out} "std" PARENT_SCOPE)
    elseif(rest MATCHES "^3QEL([0-9]+)(.*)$")
        string(SUBSTRING "${CMAKE_MATCH_2}" 0 ${CMAKE_MATCH_1} class)
        set(${out} "QEL:${class}" PARENT_SCOPE)
    elseif(rest MATCHES "^9__gnu_cxx")
        set(${out} "std" PARENT_SCOPE)
    elseif(rest MATCHES "^5boost([0-9]+)(.*)$")
        string(SUBSTRING "${CMAKE_MATCH_2}" 0 ${CMAKE_MATCH_1} namespace)
        set(${out} "boost:${namespace}" PARENT_SCOPE)
    else()
        set(${out} "other:${rest}" PARENT_SCOPE)
    endif()
endfunction()

set(toolchain_symbols _init _fini _edata _end __bss_start)
set(rejected)
set(xstr_seen FALSE)
foreach(line ${symbols})
    if(NOT line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) (.+)$")
        continue()
    endif()
    set(kind "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "@.*$" "" name "${name}")
    # AddressSanitizer's ODR indicators accompany visible globals.
    string(REGEX REPLACE "^__odr_asan_gen_" "" plain "${name}")
    if(plain IN_LIST toolchain_symbols OR plain MATCHES "^__(asan|ubsan|sanitizer)_")
        continue()
    endif()
    mangled_scope("${plain}" scope)
    set(weak FALSE)
    if(kind MATCHES "^[WVu]$")
        set(weak TRUE)
    endif()
    set(ok FALSE)
    if(scope MATCHES "^QEL:(.*)$")
        if(CMAKE_MATCH_1 IN_LIST exported_classes)
            set(ok TRUE)
        endif()
        if(CMAKE_MATCH_1 STREQUAL "XStr")
            set(xstr_seen TRUE)
        endif()
    elseif(scope STREQUAL "std" OR scope STREQUAL "boost:system" OR scope STREQUAL "function-type")
        set(ok ${weak})
    endif()
    if(NOT ok)
        list(APPEND rejected "${kind} ${name}")
    endif()
endforeach()

if(NOT xstr_seen)
    message(FATAL_ERROR "libqel_xml_util exports no symbol of QEL::XStr")
endif()
if(rejected)
    list(JOIN rejected "\n" rejected)
    find_program(CXXFILT c++filt)
    if(CXXFILT)
        string(RANDOM LENGTH 8 tag)
        set(listing "${CMAKE_CURRENT_BINARY_DIR}/rejected-symbols-${tag}.txt")
        file(WRITE "${listing}" "${rejected}\n")
        execute_process(COMMAND "${CXXFILT}" INPUT_FILE "${listing}" OUTPUT_VARIABLE rejected)
        file(REMOVE "${listing}")
    endif()
    message(FATAL_ERROR "libqel_xml_util exports symbols outside its exported classes:\n${rejected}")
endif()
list(LENGTH symbols count)
message(STATUS "${count} dynamic symbols checked; exported classes: ${exported_classes}")
