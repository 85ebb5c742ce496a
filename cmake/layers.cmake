# The layers of the program, lowest first:
#
#   base  <-  platform  <-  db  <-  app  <-  subsystem  <-  shell
#
# Every library of src/ declares its layer with pradelix_layer(). pradelix_check_layers() then
# fails the configure on a link that goes up (a library linking one of a higher layer), on a
# link from one subsystem to another (features reach each other only through the hand-offs
# the shell installs) and on a library that declares no layer. Links to libraries without a
# layer (Qt, the C libraries) are not looked at.
set(PRADELIX_LAYERS base platform db app subsystem shell)

# pradelix_layer(<layer> <target>...)
function(pradelix_layer layer)
  if(NOT layer IN_LIST PRADELIX_LAYERS)
    message(FATAL_ERROR "pradelix_layer: '${layer}' is not a layer (${PRADELIX_LAYERS})")
  endif()
  foreach(target IN LISTS ARGN)
    set_property(TARGET ${target} PROPERTY PRADELIX_LAYER ${layer})
  endforeach()
endfunction()

# The libraries a target links directly, PUBLIC, PRIVATE or INTERFACE.
function(pradelix_direct_links target out)
  set(links "")
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(own ${target} LINK_LIBRARIES)
    if(own)
      list(APPEND links ${own})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  set(result "")
  foreach(link IN LISTS links)
    # A static library's PRIVATE links reach its INTERFACE_LINK_LIBRARIES as $<LINK_ONLY:x>.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" link "${link}")
    if(TARGET "${link}")
      get_target_property(aliased "${link}" ALIASED_TARGET)
      if(aliased)
        set(link ${aliased})
      endif()
      list(APPEND result ${link})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# pradelix_check_layers(<target>...): the libraries to check.
function(pradelix_check_layers)
  set(problems "")
  foreach(target IN LISTS ARGN)
    get_target_property(layer ${target} PRADELIX_LAYER)
    if(NOT layer)
      string(APPEND problems "\n  ${target} declares no layer (pradelix_layer)")
      continue()
    endif()
    list(FIND PRADELIX_LAYERS ${layer} rank)
    pradelix_direct_links(${target} links)
    foreach(link IN LISTS links)
      get_target_property(to ${link} PRADELIX_LAYER)
      if(NOT to OR link STREQUAL target)
        continue()
      endif()
      list(FIND PRADELIX_LAYERS ${to} to_rank)
      if(to_rank GREATER rank)
        string(APPEND problems
          "\n  ${target} (${layer}) links ${link} (${to}): a link may not go up a layer")
      elseif(layer STREQUAL "subsystem" AND to STREQUAL "subsystem")
        string(APPEND problems
          "\n  ${target} links ${link}: one subsystem may not link another; the shell "
          "hands one feature to the other")
      endif()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "Layer order broken:${problems}")
  endif()
endfunction()

# The libraries defined in a folder of src/ and the folders below it.
function(pradelix_libraries_in dir out)
  set(result "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$")
      list(APPEND result ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    pradelix_libraries_in(${subdir} more)
    list(APPEND result ${more})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
