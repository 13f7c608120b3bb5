# The include fence. Every library of the project sees the headers of its own folder and of
# the libraries it links, and nothing else: its header root holds just a link to its folder,
# so an include that goes up or sideways does not build.

# tw_fence(TARGET INCLUDE_PATH FOLDER): headers of FOLDER are included as INCLUDE_PATH/...
function(tw_fence target include_path folder)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${include_path} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${include_path})
    file(CREATE_LINK ${folder} ${root}/${include_path} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# tw_add_layer(TARGET FOLDER [LINKED...]): a static library of every .cpp in FOLDER (relative
# to the current source folder, included by that same path), fenced, linking LINKED publicly.
function(tw_add_layer target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  add_library(${target} STATIC ${sources})
  tw_fence(${target} ${folder} ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  target_link_libraries(${target} PUBLIC ${ARGN} PRIVATE tw_warnings)
endfunction()
