# Debian package of agentfetch, agentwalk, agentset, agenttable, agentshell, snmp.var and the
# manual pages: cpack -G DEB.
# Configure with -DCMAKE_INSTALL_PREFIX=/usr for a package that puts the programs in /usr/bin
# and the definitions file in /etc (where such a build reads it).

set(CPACK_PACKAGE_NAME agenttools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "agenttools maintainers <agenttools@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "SNMP managers (v1, v2c, v3): query, walk, table, set and a shell")
set(CPACK_PACKAGE_DESCRIPTION
    "agentfetch sends one SNMP GetRequest (version 1, 2c or 3 with USM) for\n\
the variables named on its command line and prints the reply; agentwalk\n\
walks a subtree, agenttable reads a table as rows and agentset sets\n\
variables with one SetRequest, with the same options and output; agentshell\n\
is an interactive shell that queries single variables, the next variable,\n\
or walks a whole class of variables. Variables are named symbolically from\n\
the definitions file ${CMAKE_INSTALL_FULL_SYSCONFDIR}/snmp.var, which names\n\
the standard MIB modules' nodes (beside it, snmp.var.info says what the\n\
modules say of each node, for Net-SNMP's output forms); mib2var writes\n\
definitions from further MIB modules; agenttranslate translates names offline.")
set(CPACK_GENERATOR DEB)

# The package holds exactly the install tree of this build, at the prefix the programs were
# compiled for (they read "${CMAKE_INSTALL_FULL_SYSCONFDIR}/snmp.var").
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# snmp.var may go to an absolute folder (/etc for prefix /usr); install through DESTDIR so that
# it lands in the package tree.
set(CPACK_SET_DESTDIR ON)
# The programs go in without their symbol tables, as Debian's policy has them.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

# The definitions file and its companion are the user's to edit: dpkg keeps local changes
# on upgrade.
set(agenttools_conffiles ${CMAKE_BINARY_DIR}/cpack/conffiles)
file(WRITE ${agenttools_conffiles} "${CMAKE_INSTALL_FULL_SYSCONFDIR}/snmp.var\n"
                                   "${CMAKE_INSTALL_FULL_SYSCONFDIR}/snmp.var.info\n")
# The index that "mib2var -i" writes beside it after an edit is in no file list of the
# package: a purge removes it with the file it describes ($DPKG_ROOT: dpkg's root for a
# script run outside a chroot, empty otherwise).
set(agenttools_postrm ${CMAKE_BINARY_DIR}/cpack/postrm)
file(WRITE ${agenttools_postrm}
     "#!/bin/sh\n"
     "set -e\n"
     "if [ \"$1\" = purge ]; then\n"
     "    rm -f \"\${DPKG_ROOT:-}${CMAKE_INSTALL_FULL_SYSCONFDIR}/snmp.var.idx\"\n"
     "fi\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${agenttools_conffiles} ${agenttools_postrm})

# Nettle is loaded only when SNMPv3 needs it (snmp/crypto/nettle_load.cpp), so dpkg-shlibdeps does
# not see it: the package that holds it is named here, and the computed dependencies are
# added to it.
set(agenttools_nettle_package libnettle8)
if(NETTLE_SHARED_FILE)
  execute_process(COMMAND dpkg -S "${NETTLE_SHARED_FILE}" OUTPUT_VARIABLE agenttools_owner
                  RESULT_VARIABLE agenttools_rc ERROR_QUIET)
  if(agenttools_rc EQUAL 0 AND agenttools_owner MATCHES "^([^:, ]+)")
    set(agenttools_nettle_package ${CMAKE_MATCH_1})
  endif()
endif()

# libedit is loaded only when the shell reads a terminal (shell/line_editor.cpp): the same.
set(agenttools_loaded_packages ${agenttools_nettle_package})
if(LIBEDIT_SHARED_FILE)
  set(agenttools_edit_package libedit2)
  execute_process(COMMAND dpkg -S "${LIBEDIT_SHARED_FILE}" OUTPUT_VARIABLE agenttools_owner
                  RESULT_VARIABLE agenttools_rc ERROR_QUIET)
  if(agenttools_rc EQUAL 0 AND agenttools_owner MATCHES "^([^:, ]+)")
    set(agenttools_edit_package ${CMAKE_MATCH_1})
  endif()
  string(APPEND agenttools_loaded_packages ", ${agenttools_edit_package}")
endif()

# Dependencies: computed from the binaries when dpkg-shlibdeps (and file, which CPack uses to
# find them) are there, else the libraries a C++ program of this build links; the loaded
# ones added to either.
find_program(DPKG_SHLIBDEPS_EXECUTABLE dpkg-shlibdeps)
find_program(FILE_EXECUTABLE file)
if(DPKG_SHLIBDEPS_EXECUTABLE AND FILE_EXECUTABLE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS ${agenttools_loaded_packages})
else()
  set(agenttools_depends "libc6, libstdc++6, libgcc-s1, ${agenttools_loaded_packages}")
  if(TARGET mib2var)
    string(APPEND agenttools_depends ", libsmi2ldbl")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS ${agenttools_depends})
endif()

include(CPack)

# "cmake --build BUILD --target uninstall" removes an installation from source: the files
# of the last "cmake --install" (its manifest), an index written beside the definitions
# file, and the folders the removal leaves empty, up to the standard ones of the layout.
add_custom_target(uninstall
                  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
                          "-DKEEP=${CMAKE_INSTALL_PREFIX};${CMAKE_INSTALL_FULL_BINDIR};${CMAKE_INSTALL_FULL_SYSCONFDIR};${CMAKE_INSTALL_FULL_DATAROOTDIR};${CMAKE_INSTALL_FULL_MANDIR};${CMAKE_INSTALL_FULL_DATAROOTDIR}/doc"
                          -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
                  VERBATIM)
