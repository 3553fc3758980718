# Include roots that make the layers real: a library's sources see their own folder and only the
# folders of the libraries it links, so an include that runs back up the layers does not compile.
#
# kav_layer(<target> [FOLDER <folder>]) gives <target> two roots in the build tree:
#   layers/<folder>/<folder>      -> the whole source folder, private/ included (for its own files)
#   layers/<folder>.api/<folder>/ -> links to all in the folder but private/ (for whoever links it)
# The first is PRIVATE, the second INTERFACE, so what a library may include follows from its
# target_link_libraries. Includes keep the "platform/pc/host.h" spelling. Tests, benchmarks and fuzzers
# are not layers; they include from the repository root.

# The folder as the layers above it see it: a folder of links to everything in it but private/.
# The entries are globbed again on every build, so a new header or private/ part shows at once.
function(kav_layer_public_view folder out_root)
  set(source ${PROJECT_SOURCE_DIR}/${folder})
  set(root ${PROJECT_BINARY_DIR}/layers/${folder}.api)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${source} ${source}/*)
  list(REMOVE_ITEM entries private)
  foreach(entry ${entries})
    file(CREATE_LINK ${source}/${entry} ${root}/${folder}/${entry} SYMBOLIC)
  endforeach()
  set(${out_root} ${root} PARENT_SCOPE)
endfunction()

function(kav_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "")
  if(NOT arg_FOLDER)
    get_filename_component(arg_FOLDER ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  set(own ${PROJECT_BINARY_DIR}/layers/${arg_FOLDER})
  # A room's folder (platform/pc) sits one level deeper in its root, as it does in the includes.
  get_filename_component(link_parent ${own}/${arg_FOLDER} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${arg_FOLDER} ${own}/${arg_FOLDER} SYMBOLIC)
  get_property(views_made GLOBAL PROPERTY KAV_LAYER_VIEWS)
  set(api ${PROJECT_BINARY_DIR}/layers/${arg_FOLDER}.api)
  if(NOT arg_FOLDER IN_LIST views_made)
    kav_layer_public_view(${arg_FOLDER} api)
    set_property(GLOBAL APPEND PROPERTY KAV_LAYER_VIEWS ${arg_FOLDER})
  endif()
  target_include_directories(${target} PRIVATE ${own} INTERFACE ${api})
endfunction()
