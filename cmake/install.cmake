# SPDX-License-Identifier: MIT
# What `cmake --install` puts under the prefix, the CMake package and the
# pkg-config files that describe it, and the two Debian packages cpack makes
# of it.  Everything goes below CMAKE_INSTALL_PREFIX, in three components:
#   Runtime      the programs, their section 1 pages      -> package bf-appl
#   Development  headers, archives, CMake package, .pc    -> package libbfentry-dev
#                files, the section 3 page
#   Examples     the showcase source and example forms,   -> package libbfentry-dev
#                in the development package's doc folder
# scripts/package.sh makes the packages; `cmake --install` alone installs all
# three.
include(GNUInstallDirs)
# The console's libraries as the package files spell them.
list(JOIN BF_TERMINAL_LIBS " -l" BF_TERMINAL_LDFLAGS)
set(BF_TERMINAL_LDFLAGS "-l${BF_TERMINAL_LDFLAGS}")
list(JOIN BF_TERMINAL_DEBS ", " BF_TERMINAL_DEB_LIST)
include(CMakePackageConfigHelpers)

# Each package's documentation folder carries its name, as Debian has it.
set(BF_RUNTIME_PACKAGE bf-appl)
set(BF_DEV_PACKAGE libbfentry-dev)
set(BF_RUNTIME_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${BF_RUNTIME_PACKAGE})
set(BF_DEV_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${BF_DEV_PACKAGE})

# The programs a system gets, each with its page in section 1 of man/.
set(BF_INSTALLED_PROGRAMS bf-appl bf-keys entry-form)
install(TARGETS ${BF_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT Runtime)

# The pages carry the project's version in their title line and the library
# folder in their file lists.  They are installed gzipped, as man reads them
# and Debian wants them: -9n, no name or time in the header, so the same
# page gives the same bytes.  The changelog likewise.
find_program(BF_GZIP gzip REQUIRED)
set(BF_MAN_PAGES bfentry.3 bfentry-entry.3 bfentry-console.3 bfentry-form.3 bfentry-testing.3)
foreach(program ${BF_INSTALLED_PROGRAMS})
  list(APPEND BF_MAN_PAGES ${program}.1)
endforeach()
set(BF_GZIPPED)
foreach(page ${BF_MAN_PAGES})
  configure_file(man/${page}.in ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
  string(REGEX REPLACE ".*\\." "" section ${page})
  set(gz ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${gz} DEPENDS ${PROJECT_BINARY_DIR}/man/${page}
    COMMAND ${BF_GZIP} -9nkf ${PROJECT_BINARY_DIR}/man/${page} VERBATIM)
  list(APPEND BF_GZIPPED ${gz})
  if(section STREQUAL 3)
    set(component Development)
  else()
    set(component Runtime)
  endif()
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endforeach()
set(BF_CHANGELOGS)
foreach(log CHANGELOG.md:changelog packaging/changelog.Debian:changelog.Debian)
  string(REGEX REPLACE ":.*" "" from ${log})
  string(REGEX REPLACE ".*:" "" to ${log})
  set(gz ${PROJECT_BINARY_DIR}/doc/${to}.gz)
  add_custom_command(OUTPUT ${gz} DEPENDS ${PROJECT_SOURCE_DIR}/${from}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
    COMMAND sh -c "${BF_GZIP} -9nc \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/${from} ${gz}
    VERBATIM)
  list(APPEND BF_GZIPPED ${gz})
  list(APPEND BF_CHANGELOGS ${gz})
endforeach()
add_custom_target(bf_gzipped_docs ALL DEPENDS ${BF_GZIPPED})

# Every package's doc folder: the licence in Debian's machine-readable form,
# the release's changelog and the packages' own, the README; and lintian's
# overrides of the tags judged harmless, each with its reason.
foreach(kind RUNTIME DEV)
  if(kind STREQUAL RUNTIME)
    set(component Runtime)
  else()
    set(component Development)
  endif()
  install(FILES packaging/copyright ${BF_CHANGELOGS} README.md
          DESTINATION ${BF_${kind}_DOC_DIR} COMPONENT ${component})
  install(FILES packaging/lintian-overrides/${BF_${kind}_PACKAGE}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT ${component})
endforeach()

# The engine for other programs.  Its headers include each other relative to
# themselves, so the copies under include/bfentry/ need only include/ on the
# compiler's path and a consumer writes <bfentry/entry/screen.h>.
install(TARGETS bfentry_console bfentry_entry EXPORT bfentryTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The public interface, and nothing more: every header a consumer may
# include, as it names them below <bfentry/>.  The package's major version
# promises these and only these; a header not listed (the cell encoder,
# terminfo reader, screen layout, drawing, decimal alignment, the editors,
# the tables) stays inside the build and may change in any release, and no
# listed header may include one.  include/bfentry/bfentry.h includes them
# all; a new public header goes in both places.
set(BF_PUBLIC_HEADERS
  bfentry.h
  console/code_page.h
  console/console.h
  console/grid_console.h
  console/keyboard.h
  console/memory_console.h
  console/terminal_console.h
  console/testing.h
  entry/alerts.h
  entry/choice_field.h
  entry/date.h
  entry/edit_loop.h
  entry/form.h
  entry/key_tables.h
  entry/keys.h
  entry/picture.h
  entry/pstring.h
  entry/screen.h
  entry/state.h)
foreach(header ${BF_PUBLIC_HEADERS})
  get_filename_component(dir ${header} DIRECTORY)
  if(dir)
    set(from ${PROJECT_SOURCE_DIR}/${header})
  else()
    set(from ${PROJECT_SOURCE_DIR}/include/bfentry/${header})
  endif()
  install(FILES ${from} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/bfentry/${dir} COMPONENT Development)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/include/bfentry/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/bfentry
        COMPONENT Development)

# A stripped install (`cmake --install --strip`, and every package build)
# also drops what Debian's own tools drop: the compiler's .comment and .note
# sections everywhere, and from the archives their debug information (CMake
# strips programs but never archives, whose symbol table is all a linker
# reads).  The debug information is not kept anywhere: there is no -dbgsym
# package.  --enable-deterministic-archives keeps the rewritten archives'
# member dates and owners at zero.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    foreach(program ${BF_INSTALLED_PROGRAMS})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment
        --remove-section=.note \"\${root}/${CMAKE_INSTALL_BINDIR}/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()" COMPONENT Runtime)
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    foreach(archive bfentry-console bfentry-entry)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment
        --remove-section=.note --enable-deterministic-archives
        \"\${root}/${CMAKE_INSTALL_LIBDIR}/lib\${archive}.a\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()" COMPONENT Development)

set(BF_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/bfentry)
install(EXPORT bfentryTargets NAMESPACE bfentry:: DESTINATION ${BF_CMAKE_DIR}
        COMPONENT Development)
configure_package_config_file(cmake/bfentryConfig.cmake.in
  ${PROJECT_BINARY_DIR}/bfentryConfig.cmake INSTALL_DESTINATION ${BF_CMAKE_DIR})
# A new major version may change the engine's interface: 2.x is accepted for
# a request of 2.0, 3.0 is refused.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/bfentryConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/bfentryConfig.cmake ${PROJECT_BINARY_DIR}/bfentryConfigVersion.cmake
        DESTINATION ${BF_CMAKE_DIR} COMPONENT Development)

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
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${pc_file}\")" COMPONENT Development)
endforeach()

file(GLOB BF_SHOWCASE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/showcase/*)
install(FILES ${BF_SHOWCASE_FILES} DESTINATION ${BF_DEV_DOC_DIR}/examples/showcase
        COMPONENT Examples)
file(GLOB BF_FORM_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/forms/*.toml)
install(FILES ${BF_FORM_FILES} DESTINATION ${BF_DEV_DOC_DIR}/examples/forms COMPONENT Examples)

# The Debian packages, one per group of components.  Their Depends on shared
# libraries come from dpkg-shlibdeps over the programs, never by hand: the
# package build links the programs dynamically (BF_STATIC=OFF).
set(CPACK_PACKAGE_NAME bf-appl)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "brackenfly artists <membership@brackenfly.invalid>")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Development Examples)
set(CPACK_COMPONENT_RUNTIME_GROUP runtime)
set(CPACK_COMPONENT_DEVELOPMENT_GROUP dev)
set(CPACK_COMPONENT_EXAMPLES_GROUP dev)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${BF_RUNTIME_PACKAGE})
set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${BF_DEV_PACKAGE})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "membership application form for text terminals
bf-appl is a full-screen form on which an applicant to the brackenfly artists
fills in 14 fields (alias, name, address, e-mail, the role to join as, ...)
in an 80x25 text terminal: xterm, tmux, the Linux console or over ssh. It
keeps up to 20 applications in memory and saves the one on screen as the
text file bf-appl.app in the current directory.

The package also holds entry-form, which shows a data-entry screen described
in a TOML file and hands the values to a shell script (as lines, shell
assignments, JSON or CSV), and bf-keys, which shows what the terminal sends
for each key.")
set(CPACK_DEBIAN_DEV_DESCRIPTION "data-entry screen engine for C++ terminal programs
bfentry draws forms of fields on a text terminal and edits them: pictures
that shape and check what is typed (digits, letters, upper case, yes or no,
amounts with a currency sign), calculator-style number fields, required
fields, validation hooks and a WordStar-like key table. It runs over
terminfo or, for tests, over an in-memory screen. It is the engine of the
bf-appl form.

This package holds the static libraries, the C++ headers (C++17 and
later), a CMake package (find_package(bfentry)), pkg-config modules, the
bfentry(3) manual pages (the overview, and one page each for the form, its
headless tests, the engine and the console) and example programs.")
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${BF_TERMINAL_DEB_LIST}")
# Install with DESTDIR under the real prefix, so the .pc files name /usr and
# not cpack's staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian revision 1 of the release: CHANGELOG.md is then the upstream
# changelog (changelog.gz) and packaging/changelog.Debian the packages' own.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SOURCE ${BF_RUNTIME_PACKAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
