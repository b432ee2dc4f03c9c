# libserialport, the serial library under the real port on Linux, as the
# target vk::serialport. Found through pkg-config (Debian: libserialport-dev).
# The Windows port talks to the system's serial API itself (port/windows/).
if(TARGET vk::serialport OR WIN32)
  return()
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBSERIALPORT REQUIRED IMPORTED_TARGET GLOBAL libserialport)
add_library(vk::serialport ALIAS PkgConfig::LIBSERIALPORT)
