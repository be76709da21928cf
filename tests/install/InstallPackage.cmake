# cmake -DBUILD_DIR=... -DPREFIX=... -DCONFIG=... -P InstallPackage.cmake
# Installs the library's Runtime, Development and Platform components into an emptied PREFIX.
file(REMOVE_RECURSE "${PREFIX}")
foreach(component Runtime Development Platform)
    set(config_args)
    if(CONFIG)
        set(config_args --config "${CONFIG}")
    endif()
    execute_process(
        COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" --component ${component} ${config_args}
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cmake --install of ${component} failed: ${status}")
    endif()
endforeach()
