# chartview_embed_file(SOURCE_VAR INPUT FUNCTION HEADER): a C++ source, made at build time,
# whose function chartview::embedded::FUNCTION() (declared in HEADER) returns the bytes of the
# file INPUT. SOURCE_VAR receives the source's path, to add to a target.
function(chartview_embed_file source_var input function header)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/embedded_${function}.cpp)
  get_filename_component(name ${input} NAME)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${source} -DFUNCTION=${function}
            -DHEADER=${header} -P ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
    COMMENT "Embedding ${name}"
    VERBATIM)
  set(${source_var} ${source} PARENT_SCOPE)
endfunction()
