# SPDX-License-Identifier: MIT
# One CMake library per folder, and a folder's headers visible only to the
# libraries that link it.
#
# Sources include headers by folder ("console/text_screen.h"), but the source
# root is on nobody's include path. Each library instead gets an include root
# of its own in the build tree, holding one link to its folder, and passes it
# on through target_link_libraries. A header of a folder a library does not
# link is therefore not found: the wrong include fails the build.
#
#   parrotly_layer(<target> [USES <targets>...] [PRIVATE_USES <targets>...]
#                  [EXCLUDE <files>...])
#
# in <folder>/CMakeLists.txt makes <target> from every .cpp of the folder
# (none: a header-only library) and links it PUBLIC to USES. PRIVATE_USES are
# what only its .cpp files include: linked, but their headers are not passed
# on, so a library above it cannot include them.

function(parrotly_include_root target folder_path)
  get_filename_component(folder ${folder_path} NAME)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${folder_path} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

function(parrotly_layer target)
  cmake_parse_arguments(LAYER "" "" "USES;PRIVATE_USES;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${LAYER_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC ${LAYER_USES} PRIVATE ${LAYER_PRIVATE_USES})
  else()
    if(LAYER_PRIVATE_USES)
      message(FATAL_ERROR "${target}: a header-only library has no .cpp to use PRIVATE_USES")
    endif()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${LAYER_USES})
  endif()
  parrotly_include_root(${target} ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
