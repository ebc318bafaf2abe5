# add_sanitized_copy(target [library...]): <target>_sanitized, the same static
# library (sources, include folders, compile options) built with
# AddressSanitizer, LeakSanitizer and UBSan and left out
# of the default build. Of its link libraries, those named after the target
# are replaced by their own sanitised copies. Called in the folder that
# defines the target, after its last source and link library.
function(add_sanitized_copy target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(includes ${target} INCLUDE_DIRECTORIES)
  get_target_property(interface_includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(options ${target} COMPILE_OPTIONS)
  set(sanitized_links)
  foreach(link ${links})
    if(link IN_LIST ARGN)
      list(APPEND sanitized_links ${link}_sanitized)
    else()
      list(APPEND sanitized_links ${link})
    endif()
  endforeach()
  add_library(${target}_sanitized STATIC EXCLUDE_FROM_ALL ${sources})
  target_include_directories(${target}_sanitized PRIVATE ${includes} INTERFACE ${interface_includes})
  target_link_libraries(${target}_sanitized PUBLIC ${sanitized_links})
  if(options)
    target_compile_options(${target}_sanitized PRIVATE ${options})
  endif()
  target_compile_options(${target}_sanitized PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(${target}_sanitized PUBLIC -fsanitize=address,undefined)
endfunction()
