# The Debian package of the three programs: CPack's DEB generator, with the
# runtime dependencies read from the binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VK_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${VK_VENDOR})
set(CPACK_PACKAGE_CONTACT "${VK_VENDOR} <${VK_CONTACT_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware update tool for the VK-N52 radio receiver")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Rewrites the flash of a VK-N52 handheld radio receiver over a serial port\n"
  "with the firmware image that the tool carries: it finds the line speed,\n"
  "identifies the receiver and its region, switches it into its flash loader,\n"
  "erases, programs and finishes.\n"
  "\n"
  "The package holds the window vk-n52-update and vk-n52-receiver, a simulated\n"
  "receiver on a pseudo-terminal for trying the tool without a radio.")
if(TARGET vk-n52)
  string(APPEND CPACK_PACKAGE_DESCRIPTION
    "\n\nThe command line vk-n52 runs the same update from scripts and service\n"
    "benches, on several receivers at once.")
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_RELEASE ${VK_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's captions use IPA P Gothic where it is installed; no library
# names it, so dpkg-shlibdeps cannot find it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-ipafont-gothic)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
