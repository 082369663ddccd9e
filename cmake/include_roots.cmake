# chartview_headers(TARGET [PRIVATE] [FOLDERS folder...] [HEADERS header...] [EXCLUDE header...]):
# gives TARGET an include root of its own, in which stand only its own headers (every *.h of each
# FOLDER, and each HEADER, less those EXCLUDEd; paths from the source root), at the
# folder/name.h paths they are included by; PRIVATE: for the target alone, not what links it. A target sees its own root and the roots of what
# it links, and nothing else of the source tree: an include across the layers, such as a
# chart's of the renderer, finds no file, where one root for all would let it build.
function(chartview_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PRIVATE" "" "FOLDERS;HEADERS;EXCLUDE")
  set(headers ${arg_HEADERS})
  foreach(folder IN LISTS arg_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
         ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND headers ${found})
  endforeach()
  if(arg_EXCLUDE)
    list(REMOVE_ITEM headers ${arg_EXCLUDE})
  endif()
  # Links to the headers themselves, so that an edited header is the one compiled; made
  # afresh, so that a header moved away leaves none behind.
  set(root ${PROJECT_BINARY_DIR}/include_roots/${target})
  file(REMOVE_RECURSE ${root})
  foreach(header IN LISTS headers)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
      message(FATAL_ERROR "chartview_headers(${target}): no header ${header}")
    endif()
    get_filename_component(folder ${root}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(arg_PRIVATE)
    target_include_directories(${target} PRIVATE ${root})
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)
  else()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  endif()
endfunction()
