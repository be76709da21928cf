# Installation of the library as a CMake package (qel_xml_utilConfig.cmake,
# namespaced targets qel::*) and as a pkg-config module.
#
# Components: Runtime (shared libraries), Development (headers, link names,
# CMake package, pkg-config file), Tools (qelxml).
include(CMakePackageConfigHelpers)

set(QEL_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/qel_xml_util"
    CACHE STRING "Folder of the installed CMake package, relative to the prefix")

# Target name -> exported name (qel::<name>), include folder of a stand-in.
set(qel_install_targets)
foreach(entry
        "qel_api|api|${PROJECT_SOURCE_DIR}/platform/qel_api/include/qel_api"
        "gex_kernel|gex_kernel|${PROJECT_SOURCE_DIR}/platform/gex_kernel/include/gex_kernel"
        "qel_gex_interface|gex_interface|${PROJECT_SOURCE_DIR}/platform/qel_gex_interface/include/qel_gex_interface"
        "qel_xml_util|xml_util|")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 target)
    list(GET entry 1 export_name)
    list(GET entry 2 include_dir)
    if(NOT TARGET ${target})
        continue()
    endif()
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
    list(APPEND qel_install_targets ${target})
    if(include_dir)
        install(DIRECTORY "${include_dir}" DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
            COMPONENT Development FILES_MATCHING PATTERN "*.h")
    endif()
endforeach()

install(TARGETS ${qel_install_targets} EXPORT qel_xml_utilTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# Public headers: those that declare an exported class, and the export macro.
# Internal helpers (encoders, cursors, path builders) stay in the source tree.
file(GLOB_RECURSE qel_xml_util_headers RELATIVE "${PROJECT_SOURCE_DIR}" CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/qel_xml_util/*.h")
foreach(header IN LISTS qel_xml_util_headers)
    file(STRINGS "${PROJECT_SOURCE_DIR}/${header}" exported REGEX "QEL_XML_UTIL_EXPORT")
    if(exported)
        get_filename_component(header_dir "${header}" DIRECTORY)
        install(FILES "${PROJECT_SOURCE_DIR}/${header}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/${header_dir}"
            COMPONENT Development)
    endif()
endforeach()

install(EXPORT qel_xml_utilTargets NAMESPACE qel:: FILE qel_xml_utilTargets.cmake
    DESTINATION ${QEL_INSTALL_CMAKEDIR} COMPONENT Development)

# The package looks up exactly the third-party packages that the exported
# link interfaces name (a private dependency of a shared library needs none).
set(qel_interface_links)
foreach(target ${qel_install_targets})
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    if(links)
        list(APPEND qel_interface_links ${links})
    endif()
endforeach()
set(QEL_PACKAGE_DEPENDENCIES "")
if(qel_interface_links MATCHES "XercesC::")
    string(APPEND QEL_PACKAGE_DEPENDENCIES "find_dependency(XercesC)\n")
endif()
set(boost_components)
foreach(link ${qel_interface_links})
    if(link MATCHES "Boost::([a-z_]+)" AND NOT CMAKE_MATCH_1 STREQUAL "boost" AND NOT CMAKE_MATCH_1 STREQUAL "headers")
        list(APPEND boost_components ${CMAKE_MATCH_1})
    elseif(link MATCHES "Boost::")
        set(boost_headers ON)
    endif()
endforeach()
if(boost_components)
    list(REMOVE_DUPLICATES boost_components)
    list(JOIN boost_components " " boost_components)
    string(APPEND QEL_PACKAGE_DEPENDENCIES "find_dependency(Boost COMPONENTS ${boost_components})\n")
elseif(boost_headers)
    string(APPEND QEL_PACKAGE_DEPENDENCIES "find_dependency(Boost)\n")
endif()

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
set(QEL_PC_LIBS "-lqel_xml_util")
foreach(target qel_gex_interface gex_kernel qel_api)
    if(TARGET ${target})
        string(APPEND QEL_PC_LIBS " -l${target}")
    endif()
endforeach()
file(RELATIVE_PATH QEL_PC_PREFIX_FROM_PCDIR
    "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" QEL_PC_PREFIX_FROM_PCDIR "${QEL_PC_PREFIX_FROM_PCDIR}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/qel_xml_util.pc.in"
    "${PROJECT_BINARY_DIR}/package/qel_xml_util.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/package/qel_xml_util.pc"
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)
