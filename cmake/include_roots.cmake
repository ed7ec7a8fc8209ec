# Each folder of the tree compiles against an include root of its own that holds links to
# just the folders it may include ("Layers of the tree" in docs/architecture.md), so an
# include the wrong way fails to build. Tests include the whole source root. The Linux build
# and the Windows host's project both take their rows from here.
function(zephra_include_root target root)
  get_filename_component(tree ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.. ABSOLUTE)
  set(dir ${PROJECT_BINARY_DIR}/include-roots/${root})
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent ${dir}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${dir}/${folder})
      file(CREATE_LINK ${tree}/${folder} ${dir}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${dir})
endfunction()
set(ZEPHRA_CHANNEL_INCLUDES channel common)
set(ZEPHRA_HOST_CORE_INCLUDES host/core channel common)
set(ZEPHRA_PLUGIN_INCLUDES plugins channel common)
set(ZEPHRA_APP_INCLUDES app plugins channel common)
