# Cross build for Linux on s390x (64-bit, big-endian) with Debian's cross
# toolchain (g++-s390x-linux-gnu), its target C and C++ runtimes under
# /usr/s390x-linux-gnu, and the target builds of the library's dependencies
# unpacked into a sysroot folder (scripts/run-tests-big-endian.sh fills it).
# Programs built here run under qemu-s390x-static (qemu-user-static).
#
# QEL_S390X_SYSROOT: the unpacked dependencies (default: build/s390x-sysroot
# of the source tree), also read from the environment variable of that name.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)

set(QEL_S390X_TRIPLE s390x-linux-gnu)
set(QEL_S390X_RUNTIME /usr/${QEL_S390X_TRIPLE})
if(NOT QEL_S390X_SYSROOT)
    if(DEFINED ENV{QEL_S390X_SYSROOT})
        set(QEL_S390X_SYSROOT "$ENV{QEL_S390X_SYSROOT}")
    else()
        get_filename_component(QEL_S390X_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../../build/s390x-sysroot" ABSOLUTE)
    endif()
endif()
set(QEL_S390X_SYSROOT "${QEL_S390X_SYSROOT}" CACHE PATH "Unpacked s390x builds of the dependencies")
# try_compile projects read this file again: give them the same sysroot.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QEL_S390X_SYSROOT)

set(CMAKE_C_COMPILER ${QEL_S390X_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QEL_S390X_TRIPLE}-g++)

# Headers, libraries and CMake packages only from the target's trees;
# programs (the build's own tools) from the host.
set(CMAKE_FIND_ROOT_PATH "${QEL_S390X_RUNTIME}" "${QEL_S390X_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own sysroot is the runtime tree; the dependencies' headers
# and libraries (and the libraries those need, for the linker's checks) are
# added to its search paths, so that a build without CMake (pkg-config) finds
# them too.
set(QEL_S390X_LIBRARY_DIRS
    "${QEL_S390X_SYSROOT}/usr/lib/${QEL_S390X_TRIPLE}"
    "${QEL_S390X_SYSROOT}/lib/${QEL_S390X_TRIPLE}")
set(CMAKE_CXX_FLAGS_INIT "-isystem ${QEL_S390X_SYSROOT}/usr/include")
set(CMAKE_C_FLAGS_INIT "${CMAKE_CXX_FLAGS_INIT}")
set(link_flags "")
foreach(dir ${QEL_S390X_LIBRARY_DIRS})
    string(APPEND link_flags " -L${dir} -Wl,-rpath-link,${dir}")
endforeach()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${link_flags}")
unset(link_flags)

# Running a target program: the emulator runs the target's dynamic loader,
# which loads the program with the runtime's and the dependencies' libraries,
# under the locales built for a big-endian host (the host's locale archive is
# little-endian). The loader is named instead of giving qemu the runtime tree
# as prefix (-L): with a prefix, qemu maps "/" itself onto that tree, and a
# program that walks a path from "/" with openat() finds nothing.
find_program(QEL_QEMU_S390X qemu-s390x-static)
if(NOT QEL_QEMU_S390X)
    message(FATAL_ERROR "qemu-s390x-static not found: install qemu-user-static (scripts/setup.sh --s390x)")
endif()
string(REPLACE ";" ":" library_path "${QEL_S390X_LIBRARY_DIRS};${QEL_S390X_RUNTIME}/lib")
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${QEL_QEMU_S390X}"
    -E "LD_LIBRARY_PATH=${library_path}"
    -E "LOCPATH=${QEL_S390X_SYSROOT}/usr/lib/locale"
    "${QEL_S390X_RUNTIME}/lib/ld64.so.1")
unset(library_path)
