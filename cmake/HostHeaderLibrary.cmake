# A header-only library of the build machine for a cross build: its folder is
# copied into the build tree, so that the target's compiler sees it and not
# the build machine's other headers in the same include folder.
#
#   vk_host_header_library(TARGET HEADER FOLDER)
#     TARGET  the imported target to make, e.g. CLI11::CLI11
#     HEADER  a header that shows where it is, e.g. CLI/CLI.hpp
#     FOLDER  the library's folder under the include folder, e.g. CLI
function(vk_host_header_library target header folder)
  string(MAKE_C_IDENTIFIER ${target} variable)
  find_path(${variable}_INCLUDE_DIR ${header} NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(copy ${CMAKE_BINARY_DIR}/host-headers)
  file(COPY ${${variable}_INCLUDE_DIR}/${folder} DESTINATION ${copy})
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${copy})
endfunction()
