# Install rules for the three programs and the Debian package built from them
# by CPack (scripts/package.sh); on Windows, the zip and the setup program
# (windows/). The desktop entry, icon, AppStream metadata, manual pages,
# copyright and changelog are installed on Linux only.
include(GNUInstallDirs)

set(VK_PACKAGE_NAME vk-n52-update)
set(VK_VENDOR "VK-N52 update tool developers")
set(VK_CONTACT_ADDRESS maintainers@vkn52.example)
set(VK_APP_ID org.vkn52.update)
set(VK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${VK_PACKAGE_NAME})
set(VK_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VK_PACKAGING_BINARY_DIR ${CMAKE_BINARY_DIR}/packaging)

# Windows has packages of its own: a zip and a setup program.
if(WIN32)
  include(${VK_PACKAGING_DIR}/windows/WindowsPackage.cmake)
  return()
endif()

# The programs that this build makes: the command line only once it exists,
# the receiver only on POSIX systems.
set(VK_PROGRAMS)
foreach(program vk-n52-update vk-n52 vk-n52-receiver)
  if(TARGET ${program})
    list(APPEND VK_PROGRAMS ${program})
  endif()
endforeach()
if(NOT VK_PROGRAMS)
  return()
endif()
install(TARGETS ${VK_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(NOT (UNIX AND TARGET vk-n52-update))
  return()
endif()

include(${VK_PACKAGING_DIR}/Changelog.cmake)
include(${VK_PACKAGING_DIR}/Gzip.cmake)

install(FILES ${VK_PACKAGING_DIR}/${VK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VK_PACKAGING_DIR}/${VK_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${VK_PACKAGING_BINARY_DIR}/${VK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VK_PACKAGING_DIR}/copyright DESTINATION ${VK_DOC_DIR})
install(FILES ${VK_PACKAGING_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${VK_PACKAGE_NAME})

# A manual page and an AppStream "provides" line for each program.
set(manual_pages)
set(VK_PROVIDED_BINARIES)
foreach(program ${VK_PROGRAMS})
  string(APPEND VK_PROVIDED_BINARIES "    <binary>${program}</binary>\n")
  configure_file(${VK_PACKAGING_DIR}/man/${program}.1 ${VK_PACKAGING_BINARY_DIR}/man/${program}.1 @ONLY)
  vk_gzip(${VK_PACKAGING_BINARY_DIR}/man/${program}.1 ${program}.1.gz)
  install(FILES ${VK_PACKAGING_BINARY_DIR}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  list(APPEND manual_pages ${VK_PACKAGING_BINARY_DIR}/${program}.1.gz)
endforeach()
configure_file(${VK_PACKAGING_DIR}/${VK_APP_ID}.metainfo.xml.in
               ${VK_PACKAGING_BINARY_DIR}/${VK_APP_ID}.metainfo.xml @ONLY)
vk_gzip(${VK_PACKAGING_DIR}/changelog changelog.Debian.gz)
install(FILES ${VK_PACKAGING_BINARY_DIR}/changelog.Debian.gz DESTINATION ${VK_DOC_DIR})
add_custom_target(vk_packaging_files ALL
  DEPENDS ${manual_pages} ${VK_PACKAGING_BINARY_DIR}/changelog.Debian.gz)

include(${VK_PACKAGING_DIR}/DebianPackage.cmake)
