# libserialport, the serial library under the real port, as the target
# vk::serialport. Found through pkg-config (Debian: libserialport-dev).
if(TARGET vk::serialport)
  return()
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBSERIALPORT REQUIRED IMPORTED_TARGET GLOBAL libserialport)
add_library(vk::serialport ALIAS PkgConfig::LIBSERIALPORT)
