# Install rules, the CMake package, the pkg-config file, the manual pages and
# the Debian package (docs/installing.md describes the installed layout).
#
#   bin/netprops, bin/netprops-qt                 the programs
#   LIBDIR/libzuzorori.so.VERSION (+ .so.0, .so)  the product library
#   LIBDIR/libzuzorori_fdb.so.VERSION (...)       the formula engine, once built
#   include/zuzorori/*.h                          the public headers
#   LIBDIR/cmake/zuzorori/, LIBDIR/pkgconfig/     find_package and pkg-config
#   share/zuzorori/help/*.html                    the help pages
#   share/man/man1, share/bash-completion, share/applications, share/icons,
#   share/doc/netprops/copyright
#
# The help is looked for in the library's own folder first (the build tree
# copies it there) and then in share/zuzorori/help, reached from that folder
# by the relative paths written into netprops/InstallLayout.h, so an
# installed tree may be moved as a whole (a scratch root, a temporary prefix).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(NETPROPS_HELP_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/zuzorori/help)
foreach(from BINDIR LIBDIR)
  file(RELATIVE_PATH rel ${CMAKE_INSTALL_FULL_${from}} ${CMAKE_INSTALL_PREFIX}/${NETPROPS_HELP_INSTALL_DIR})
  set(NETPROPS_HELP_FROM_${from} "${rel}/")
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/InstallLayout.h.in
  ${PROJECT_BINARY_DIR}/generated/netprops/InstallLayout.h @ONLY)

# The library's file names carry the project's version; the SONAME its major
# number (libzuzorori.so.0 while the version is 0.x).
set(netprops_libraries)
foreach(lib zuzorori zuzorori_fdb)
  if(TARGET ${lib})
    set_target_properties(${lib} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
    list(APPEND netprops_libraries ${lib})
  endif()
endforeach()

if(TARGET zuzorori)
  # Hosts see only the public headers: include/ of the source tree while
  # building, the installed include folder after.
  foreach(lib ${netprops_libraries})
    set_property(TARGET ${lib} PROPERTY INTERFACE_INCLUDE_DIRECTORIES
      $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  endforeach()
  install(TARGETS ${netprops_libraries} EXPORT zuzororiTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)
  install(FILES ${PROJECT_SOURCE_DIR}/include/zuzorori/Zuzorori.h ${PROJECT_SOURCE_DIR}/include/zuzorori/FormulaDB.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zuzorori COMPONENT dev)

  set(NETPROPS_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zuzorori)
  install(EXPORT zuzororiTargets NAMESPACE zuzorori:: DESTINATION ${NETPROPS_CMAKE_INSTALL_DIR} COMPONENT dev)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zuzororiConfig.cmake.in
    ${PROJECT_BINARY_DIR}/install/zuzororiConfig.cmake INSTALL_DESTINATION ${NETPROPS_CMAKE_INSTALL_DIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/install/zuzororiConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/install/zuzororiConfig.cmake ${PROJECT_BINARY_DIR}/install/zuzororiConfigVersion.cmake
    DESTINATION ${NETPROPS_CMAKE_INSTALL_DIR} COMPONENT dev)

  # pkg-config: the prefix is found from the .pc file's own folder, so the
  # file stays right when the tree is installed under another prefix.
  file(RELATIVE_PATH NETPROPS_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" NETPROPS_PC_TO_PREFIX "${NETPROPS_PC_TO_PREFIX}")
  set(NETPROPS_PC_FORMULA_LIB "")
  if(TARGET zuzorori_fdb)
    set(NETPROPS_PC_FORMULA_LIB " -lzuzorori_fdb")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/zuzorori.pc.in ${PROJECT_BINARY_DIR}/install/zuzorori.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/install/zuzorori.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
endif()

# The programs, their manual pages (written from their own --help text when
# they are built, so the two cannot differ) and the completion of the tool.
set(man_pages)
foreach(program netprops netprops-qt)
  if(NOT TARGET ${program})
    continue()
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
  set(outputs ${page} ${page}.gz)
  set(completion_arg)
  if(program STREQUAL "netprops")
    list(APPEND outputs ${PROJECT_BINARY_DIR}/man/netprops.bash-completion)
    set(completion_arg -DCOMPLETION=${PROJECT_BINARY_DIR}/man/netprops.bash-completion)
  endif()
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program}
      -DVERSION=${PROJECT_VERSION} -DOUT=${page} ${completion_arg} -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    COMMENT "Writing the manual page of ${program} from its --help")
  list(APPEND man_pages ${outputs})
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
endforeach()
if(man_pages)
  add_custom_target(netprops_man ALL DEPENDS ${man_pages})
endif()
if(TARGET netprops)
  install(FILES ${PROJECT_BINARY_DIR}/man/netprops.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME netprops COMPONENT runtime)
endif()

# The help pages (made by frontends/qt) and the desktop entry of netprops-qt.
if(TARGET netprops-qt)
  foreach(help zuzorori zuzorori_nava zuzorori_orma)
    install(FILES ${PROJECT_BINARY_DIR}/frontends/qt/help/${help}.html
      DESTINATION ${NETPROPS_HELP_INSTALL_DIR} COMPONENT runtime)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/netprops-qt.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT runtime)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/128-layout-editor.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME netprops-qt.svg COMPONENT runtime)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/netprops COMPONENT runtime)

# The Debian package: everything above in one package, its dependencies
# found by dpkg-shlibdeps from the binaries themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME netprops)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "netprops developers")
set(CPACK_PACKAGE_CONTACT "netprops developers <netprops@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Net Properties editor of a printed-circuit-board design suite")
set(CPACK_PACKAGE_DESCRIPTION
  "The libzuzorori.so library with its public headers, CMake package and pkg-config file, the Qt desktop program netprops-qt and the command-line tool netprops.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
