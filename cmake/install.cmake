# SPDX-License-Identifier: MIT
# What `cmake --install` puts under the prefix, the CMake package and the
# pkg-config files that describe it, and the Debian package cpack makes of
# exactly that tree.  Everything goes below CMAKE_INSTALL_PREFIX.
include(GNUInstallDirs)
# The terminal libraries as the package files spell them.
list(JOIN BF_TERMINAL_LIBS " " BF_TERMINAL_PC_REQUIRES)
list(JOIN BF_TERMINAL_LIBS " -l" BF_TERMINAL_LDFLAGS)
set(BF_TERMINAL_LDFLAGS "-l${BF_TERMINAL_LDFLAGS}")
list(JOIN BF_TERMINAL_DEBS ", " BF_TERMINAL_DEB_LIST)
include(CMakePackageConfigHelpers)
set(BF_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/bfentry)

# The programs a system gets, each with its page in section 1 of man/.
set(BF_INSTALLED_PROGRAMS bf-appl bf-keys entry-form)

install(TARGETS ${BF_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The pages carry the project's version in their title line.
set(BF_MAN_PAGES bfentry.3)
foreach(program ${BF_INSTALLED_PROGRAMS})
  list(APPEND BF_MAN_PAGES ${program}.1)
endforeach()
foreach(page ${BF_MAN_PAGES})
  configure_file(man/${page}.in ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
  string(REGEX REPLACE ".*\\." "" section ${page})
  install(FILES ${PROJECT_BINARY_DIR}/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

# The engine for other programs.  Its headers include each other relative to
# themselves, so the copies under include/bfentry/ need only include/ on the
# compiler's path and a consumer writes <bfentry/entry/screen.h>.
install(TARGETS bfentry_console bfentry_entry EXPORT bfentryTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
foreach(layer console entry)
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${layer}/*.h)
  # A *_internal.h header is shared by a layer's own sources only.
  list(FILTER headers EXCLUDE REGEX "_internal\\.h$")
  install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/bfentry/${layer})
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/include/bfentry/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/bfentry)

set(BF_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/bfentry)
install(EXPORT bfentryTargets NAMESPACE bfentry:: DESTINATION ${BF_CMAKE_DIR})
configure_package_config_file(cmake/bfentryConfig.cmake.in
  ${PROJECT_BINARY_DIR}/bfentryConfig.cmake INSTALL_DESTINATION ${BF_CMAKE_DIR})
# A new major version may change the engine's interface: 2.x is accepted for
# a request of 2.0, 3.0 is refused.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/bfentryConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/bfentryConfig.cmake ${PROJECT_BINARY_DIR}/bfentryConfigVersion.cmake
        DESTINATION ${BF_CMAKE_DIR})

# The .pc files name the prefix they were installed under, which is known
# only at install time (`--prefix`, or /usr under cpack's staging DESTDIR).
# A ${pcfiledir}-relative prefix would avoid that, but under /usr it gives
# -I/usr/lib/pkgconfig/../../include, which pkg-config does not recognise as
# the system folder and which breaks the C++ headers' #include_next.
set(BF_PC_PREFIX "@BF_PC_PREFIX@")
foreach(pc bfentry-console bfentry-entry)
  configure_file(cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc.in @ONLY)
  install(CODE "
    set(BF_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(pc_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/${pc}.pc\")
    message(STATUS \"Installing: \${pc_file}\")
    configure_file(\"${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc.in\" \"\${pc_file}\" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${pc_file}\")")
endforeach()

install(FILES README.md DESTINATION ${BF_DOC_DIR})
file(GLOB BF_SHOWCASE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/showcase/*)
install(FILES ${BF_SHOWCASE_FILES} DESTINATION ${BF_DOC_DIR}/examples/showcase)
file(GLOB BF_FORM_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/forms/*.toml)
install(FILES ${BF_FORM_FILES} DESTINATION ${BF_DOC_DIR}/examples/forms)

# One Debian package of the whole tree.  The programs link statically when
# the static terminal library is there (BF_STATIC); dpkg-shlibdeps then finds
# nothing to depend on, and otherwise names the shared libraries they use.
set(CPACK_PACKAGE_NAME bf-appl)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "brackenfly artists <membership@brackenfly.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-mode membership application form and its data-entry screen engine")
set(CPACK_PACKAGE_DESCRIPTION "bf-appl is a full-screen membership application form for Linux terminals.
It comes with entry-form, entry screens for shell scripts from a TOML
description, bf-keys, which shows what a terminal sends for each key, and
the bfentry engine it is built on (static libraries, headers, a CMake package
and pkg-config files) for programs of your own.")
# Install with DESTDIR under the real prefix, so the .pc files name /usr and
# not cpack's staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# A system copy without debug information (a tenth of the size).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The headers and archives are usable only with the terminal library's
# development files; the programs do not need them.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "${BF_TERMINAL_DEB_LIST}, g++, pkgconf")
include(CPack)
