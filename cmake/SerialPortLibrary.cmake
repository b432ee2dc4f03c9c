# vk::serialport, the serial port library (libserialport) that the port layer
# links: on Linux the system's shared library found by pkg-config
# (libserialport-dev); on Windows the static library that
# scripts/libserialport-windows.sh cross-builds from Debian's source of that
# same version, so that each Windows program stays one file.
#
# On Windows a build without that library still configures: vk::serialport
# is then not defined, and this says how to get it.
find_package(PkgConfig REQUIRED)

if(NOT WIN32)
  pkg_check_modules(VK_SERIALPORT REQUIRED IMPORTED_TARGET GLOBAL libserialport)
  add_library(vk::serialport INTERFACE IMPORTED GLOBAL)
  target_link_libraries(vk::serialport INTERFACE PkgConfig::VK_SERIALPORT)
  return()
endif()

set(VK_SERIALPORT_WINDOWS_DIR "${PROJECT_SOURCE_DIR}/build/windows-deps/libserialport"
    CACHE PATH "libserialport cross-built for Windows (scripts/libserialport-windows.sh)")
set(archive "${VK_SERIALPORT_WINDOWS_DIR}/lib/libserialport.a")
if(NOT EXISTS "${archive}")
  message(STATUS "libserialport for Windows: not in ${VK_SERIALPORT_WINDOWS_DIR}; "
                 "scripts/libserialport-windows.sh builds it. Without it nothing that "
                 "opens a serial port can be built.")
  return()
endif()

# The Windows libraries that libserialport itself needs (its Libs.private),
# read from the pkg-config file of that build, not from the system's.
set(saved_libdir "$ENV{PKG_CONFIG_LIBDIR}")
set(ENV{PKG_CONFIG_LIBDIR} "${VK_SERIALPORT_WINDOWS_DIR}/lib/pkgconfig")
pkg_check_modules(VK_SERIALPORT_WINDOWS REQUIRED libserialport)
set(ENV{PKG_CONFIG_LIBDIR} "${saved_libdir}")
set(system_libraries ${VK_SERIALPORT_WINDOWS_STATIC_LIBRARIES})
list(REMOVE_ITEM system_libraries serialport)

add_library(vk::serialport STATIC IMPORTED GLOBAL)
set_target_properties(vk::serialport PROPERTIES
  IMPORTED_LOCATION "${archive}"
  INTERFACE_INCLUDE_DIRECTORIES "${VK_SERIALPORT_WINDOWS_DIR}/include"
  INTERFACE_LINK_LIBRARIES "${system_libraries}")
message(STATUS "libserialport for Windows: ${archive} (with ${system_libraries})")
