# The Windows downloads, made by CPack (scripts/package-windows.sh):
#   vk-n52-VERSION-win64.zip        the programs to unpack anywhere and run
#   vk-n52-VERSION-win64-setup.exe  an NSIS installer into Program Files, with a
#                                   Start-menu entry for the window, an
#                                   uninstaller and a silent install (/S)
# Both hold the command line vk-n52.exe, the window vk-n52-update.exe, a
# readme for Windows users, the licence, and the licences of the libraries
# linked into the programs.
set(VK_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VK_WINDOWS_BINARY_DIR ${CMAKE_BINARY_DIR}/packaging/windows)

set(VK_WINDOWS_PROGRAMS)
foreach(program vk-n52 vk-n52-update)
  if(TARGET ${program})
    list(APPEND VK_WINDOWS_PROGRAMS ${program})
  endif()
endforeach()
if(NOT VK_WINDOWS_PROGRAMS)
  return()
endif()

# Everything side by side in one folder: the installer's folder in Program
# Files, or the zip's top folder.
install(TARGETS ${VK_WINDOWS_PROGRAMS} RUNTIME DESTINATION .)

# Text files with Windows line ends, so that any editor shows them whole;
# the readme names the version.
function(vk_install_windows_text source destination)
  file(READ ${source} text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${VK_WINDOWS_BINARY_DIR}/${destination} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  get_filename_component(folder ${destination} DIRECTORY)
  install(FILES ${VK_WINDOWS_BINARY_DIR}/${destination} DESTINATION ./${folder})
endfunction()

configure_file(${VK_WINDOWS_DIR}/README.txt.in ${VK_WINDOWS_BINARY_DIR}/README.txt @ONLY
               NEWLINE_STYLE CRLF)
install(FILES ${VK_WINDOWS_BINARY_DIR}/README.txt DESTINATION .)
vk_install_windows_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt)
# The libraries linked statically into the programs, each with the licence
# statement of the Debian package it was built from: libserialport
# (LGPL-3.0-or-later, which builds on the GPL in LICENSE.txt) and the
# mingw-w64 runtime (winpthreads and the C runtime's start-up code).
set(VK_LINKED_LIBRARY_LICENCES
  "/usr/share/doc/mingw-w64-x86-64-dev/copyright=mingw-w64-runtime.txt")
if(TARGET vk::serialport)
  list(APPEND VK_LINKED_LIBRARY_LICENCES
    "/usr/share/doc/libserialport-dev/copyright=libserialport.txt"
    "/usr/share/common-licenses/LGPL-3=LGPL-3.txt")
endif()
foreach(entry ${VK_LINKED_LIBRARY_LICENCES})
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 source)
  list(GET entry 1 destination)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing: the Windows packages need it (scripts/setup.sh "
                        "installs the Debian package that holds it)")
  endif()
  vk_install_windows_text(${source} licences/${destination})
endforeach()

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME vk-n52)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${VK_VENDOR})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Firmware update tool for the VK-N52 radio receiver")
set(CPACK_PACKAGE_FILE_NAME vk-n52-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY vk-n52)
set(CPACK_RESOURCE_FILE_LICENSE ${VK_WINDOWS_BINARY_DIR}/LICENSE.txt)
set(CPACK_STRIP_FILES ON)
# The installer's file name ends in -setup; the zip's does not.
configure_file(${VK_WINDOWS_DIR}/PerGenerator.cmake.in ${VK_WINDOWS_BINARY_DIR}/PerGenerator.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${VK_WINDOWS_BINARY_DIR}/PerGenerator.cmake)

# NSIS: a 64-bit installer like the programs it carries (so it also runs where
# only 64-bit programs can, as under wine64 alone), into Program Files, the
# window in the Start menu, the installed version replaced (silently too)
# before a new one goes in.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "VK-N52 Update")
set(CPACK_NSIS_DISPLAY_NAME "VK-N52 Update ${PROJECT_VERSION}")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
if(TARGET vk-n52-update)
  set(CPACK_PACKAGE_EXECUTABLES vk-n52-update "VK-N52 Update")
  set(CPACK_NSIS_INSTALLED_ICON_NAME vk-n52-update.exe)
endif()
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_CONTACT ${VK_CONTACT_ADDRESS})
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)

include(CPack)
