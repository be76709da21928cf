# Installation of the library as a CMake package (qel_xml_utilConfig.cmake,
# namespaced targets qel::*) and as a pkg-config module.
#
# Components: Runtime (the library), Development (its headers, link name,
# CMake package, pkg-config file), Platform (the framework stand-ins, only with
# QEL_INSTALL_PLATFORM=ON), Tools (qelxml).
include(CMakePackageConfigHelpers)

set(QEL_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/qel_xml_util"
    CACHE STRING "Folder of the installed CMake package, relative to the prefix")
set(QEL_FRAMEWORK_PACKAGE "" CACHE STRING
    "With QEL_INSTALL_PLATFORM=OFF: the CMake package that defines qel::api, qel::gex_interface and qel::gex_kernel")

set_target_properties(qel_api PROPERTIES EXPORT_NAME api)
set_target_properties(gex_kernel PROPERTIES EXPORT_NAME gex_kernel)
set_target_properties(qel_gex_interface PROPERTIES EXPORT_NAME gex_interface)
set_target_properties(qel_standin_model PROPERTIES EXPORT_NAME standin_model)
set_target_properties(qel_xml_util PROPERTIES EXPORT_NAME xml_util)

# The installed binaries are built with the RUNPATH they are installed with
# (see CMAKE_INSTALL_RPATH): the libraries sit in lib/ of the build tree
# already, qelxml in bin/ (see tools/qelxml/CMakeLists.txt).
set_target_properties(qel_xml_util qel_api gex_kernel qel_gex_interface PROPERTIES BUILD_WITH_INSTALL_RPATH ON)

install(TARGETS qel_xml_util EXPORT qel_xml_utilTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
install(EXPORT qel_xml_utilTargets NAMESPACE qel:: FILE qel_xml_utilTargets.cmake
    DESTINATION ${QEL_INSTALL_CMAKEDIR} COMPONENT Development)

# The stand-ins, component Platform, with their model-building set
# (qel::standin_model, headers under include/standin_model/). With QEL_INSTALL_PLATFORM=OFF an install
# (whole, or of the Runtime, Development and Tools components) leaves them out
# and the package expects the framework's own targets; CMake still needs them
# in an export set, which only an explicit `--component Platform` would install.
if(QEL_INSTALL_PLATFORM)
    set(qel_platform_install)
else()
    set(qel_platform_install EXCLUDE_FROM_ALL)
endif()
install(TARGETS qel_api gex_kernel qel_gex_interface qel_standin_model EXPORT qel_platformTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Platform NAMELINK_COMPONENT Platform ${qel_platform_install}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Platform ${qel_platform_install}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Platform ${qel_platform_install}
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Platform ${qel_platform_install})
install(EXPORT qel_platformTargets NAMESPACE qel:: FILE qel_platformTargets.cmake
    DESTINATION ${QEL_INSTALL_CMAKEDIR} COMPONENT Platform ${qel_platform_install})

configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/qel_xml_utilConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/package/qel_xml_utilConfig.cmake"
    INSTALL_DESTINATION ${QEL_INSTALL_CMAKEDIR})
write_basic_package_version_file("${PROJECT_BINARY_DIR}/package/qel_xml_utilConfigVersion.cmake"
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
        "${PROJECT_BINARY_DIR}/package/qel_xml_utilConfig.cmake"
        "${PROJECT_BINARY_DIR}/package/qel_xml_utilConfigVersion.cmake"
    DESTINATION ${QEL_INSTALL_CMAKEDIR} COMPONENT Development)

# pkg-config: one module for the library and the stand-ins its headers use.
set(QEL_PC_LIBS "-lqel_xml_util -lqel_gex_interface -lgex_kernel -lqel_api")
file(RELATIVE_PATH QEL_PC_PREFIX_FROM_PCDIR
    "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" QEL_PC_PREFIX_FROM_PCDIR "${QEL_PC_PREFIX_FROM_PCDIR}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/qel_xml_util.pc.in"
    "${PROJECT_BINARY_DIR}/package/qel_xml_util.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/package/qel_xml_util.pc"
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)
