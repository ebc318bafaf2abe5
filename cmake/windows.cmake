# The Windows build of the program: a PE32 of the GUI subsystem that starts at
# its own entry point, without the C runtime, and imports only KERNEL32.dll,
# ole32.dll and OLEAUT32.dll. The compiler's helpers come from static code:
# 64-bit division from libgcc, memory copies from windows_memory.cpp.

if(NOT TARGET fill_workbook)
  return()
endif()

# Without the C runtime there is no exception, type information or unwind
# support to call into, no library to guard static locals, and no errno for
# the maths routines to set, so that rint and its kin are x87 instructions.
set(program_compile_options
  -fno-math-errno
  -fno-exceptions
  -fno-rtti
  -fno-asynchronous-unwind-tables
  -fno-threadsafe-statics
  -fno-stack-protector
)

# The program's own static libraries: everything fill_workbook links that this
# tree builds, followed through their link libraries.
function(collect_program_libraries target out_var)
  set(found ${${out_var}})
  get_target_property(libraries ${target} LINK_LIBRARIES)
  if(libraries)
    foreach(library ${libraries})
      if(TARGET ${library} AND NOT library IN_LIST found)
        get_target_property(type ${library} TYPE)
        if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
          list(APPEND found ${library})
          collect_program_libraries(${library} found)
        endif()
      endif()
    endforeach()
  endif()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

set(program_targets fill_workbook)
collect_program_libraries(fill_workbook program_targets)
foreach(target ${program_targets})
  target_compile_options(${target} PRIVATE ${program_compile_options})
  # libgcc (stack probes, 64-bit division) must follow on the link line every
  # library that calls it.
  if(NOT target STREQUAL "fill_workbook")
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_LIBRARIES gcc)
  endif()
endforeach()

target_sources(fill_workbook PRIVATE
  ${CMAKE_SOURCE_DIR}/src/app/windows_entry.cpp
  ${CMAKE_SOURCE_DIR}/src/app/windows_memory.cpp
)
# The copy loops must not be turned back into calls to themselves.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/app/windows_memory.cpp
  TARGET_DIRECTORY fill_workbook
  PROPERTIES COMPILE_OPTIONS "-fno-builtin;-fno-tree-loop-distribute-patterns")

set_property(TARGET fill_workbook APPEND PROPERTY LINK_OPTIONS
  -mwindows
  -nostdlib
  -nostartfiles
  -Wl,-e,_ProcessEntry@0
)
# Import libraries only, besides the static libgcc.
target_link_libraries(fill_workbook PRIVATE kernel32 ole32 oleaut32 gcc)
