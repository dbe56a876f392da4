# Helpers that turn the folder layout into targets.
#
# Every folder is globbed with CONFIGURE_DEPENDS, so adding or removing a .cpp file is
# picked up by the next build without re-running cmake by hand. A target whose folders
# hold no .cpp file yet is skipped, and whoever links it simply does not get it.

# mp_glob(<out-var> <folder>... [RECURSE])
# Lists the .cpp files directly in each folder (relative to the repository root), or in
# the whole tree below it with RECURSE.
function(mp_glob out)
  cmake_parse_arguments(arg "RECURSE" "" "" ${ARGN})
  set(patterns "")
  foreach(dir IN LISTS arg_UNPARSED_ARGUMENTS)
    list(APPEND patterns "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
  endforeach()
  if(arg_RECURSE)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${patterns})
  else()
    file(GLOB files CONFIGURE_DEPENDS ${patterns})
  endif()
  list(SORT files)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# mp_target_defaults(<target>)
# Settings for every target built from our own sources: C++20 without extensions, the
# include root src/, the third-party headers as system includes, and warnings as errors
# (private: the flags never leak onto anything that links us).
function(mp_target_defaults target)
  target_link_libraries(${target} PUBLIC mp_common)
  target_compile_options(${target} PRIVATE ${MP_WARNING_FLAGS})
endfunction()

# mp_link_existing(<target> <PUBLIC|PRIVATE|INTERFACE> <lib>...)
# Links those of <lib>... that exist as targets; missing ones (empty folders) are skipped.
function(mp_link_existing target scope)
  foreach(lib IN LISTS ARGN)
    if(TARGET ${lib})
      target_link_libraries(${target} ${scope} ${lib})
    endif()
  endforeach()
endfunction()

# mp_library(<name> DIRS <folder>... [LINKS <lib>...])
# A static library from the .cpp files in DIRS; skipped (with a status line) when there
# are none. LINKS are linked PUBLIC when they exist.
function(mp_library name)
  cmake_parse_arguments(arg "" "" "DIRS;LINKS" ${ARGN})
  mp_glob(sources ${arg_DIRS})
  if(NOT sources)
    list(JOIN arg_DIRS " " dirs)
    message(STATUS "${name}: no sources yet in ${dirs}, skipped")
    return()
  endif()
  add_library(${name} STATIC ${sources})
  mp_target_defaults(${name})
  mp_link_existing(${name} PUBLIC ${arg_LINKS})
endfunction()
