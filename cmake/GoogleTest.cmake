# GoogleTest for the tests: the installed package, or built here from a source
# tree (VK_GTEST_SOURCE) for a target that has none installed, such as the
# Windows cross build. Both give the same GTest:: targets.
if(NOT VK_GTEST_SOURCE)
  find_package(GTest REQUIRED)
  return()
endif()

if(NOT EXISTS ${VK_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "VK_GTEST_SOURCE=${VK_GTEST_SOURCE} holds no GoogleTest source tree "
                      "(on Debian: apt-get install googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
# The source tree defines the GTest:: names itself.
add_subdirectory(${VK_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
