# vk_gzip(SOURCE OUTPUT): OUTPUT in the build folder is SOURCE compressed as
# Debian wants it: best compression, no file name or time stamp inside.
function(vk_gzip source output)
  get_filename_component(name ${output} NAME_WLE)
  set(copy ${VK_PACKAGING_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${VK_PACKAGING_BINARY_DIR}/${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND gzip -9nf ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${output}"
    VERBATIM)
endfunction()
